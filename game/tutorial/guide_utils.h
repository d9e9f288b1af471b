#pragma once
// Helpers for the tutorial's speech bubble: the template "Items/GuideDialogItem" made into a
// scene object without a parent, placed at a world position with its text.

#include <string_view>

#include <glm/vec3.hpp>

namespace eng {
class GameObject;
}

namespace spinhole {

class GuideUtils {
public:
    static constexpr std::string_view kDialogTemplate = "Items/GuideDialogItem";

    GuideUtils() = delete;

    // A new instance of the bubble template; null (warned) when there is no template.
    static eng::GameObject* LoadGuideDialog();
    // LoadGuideDialog, placed at `pos`, its bubble showing `desc`; null without a template.
    static eng::GameObject* CreateGuideDialogToItem(const glm::vec3& pos, std::string_view desc);
};

}  // namespace spinhole
