/*
 * Builds the bubble in two stages, instance first, then position and text. A missing template
 * stops it with null, while a template without the dialog component still yields a placed object,
 * with a warning.
 */
#include "game/tutorial/guide_utils.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/tutorial/guide_dialog_item.h"

namespace spinhole {

eng::GameObject* GuideUtils::LoadGuideDialog() {
    auto* source = eng::Resources::Load<eng::Template>(kDialogTemplate);
    if (!source) {
        eng::Log::Warning("不存在预制体 " + std::string(kDialogTemplate));
        return nullptr;
    }
    return eng::Engine::Get().Instantiate(*source, nullptr);
}

eng::GameObject* GuideUtils::CreateGuideDialogToItem(const glm::vec3& pos, std::string_view desc) {
    eng::GameObject* go = LoadGuideDialog();
    if (!go) return nullptr;
    // Must happen before `GuideDialogItem::Start` runs, which picks the bubble's side from this
    // position.
    go->transform()->SetPosition(pos);
    if (auto* dialog = go->GetComponent<GuideDialogItem>())
        dialog->InitDialogText(desc);
    else
        eng::Log::Warning("不存在 GuideDialogItem 组件 " + std::string(kDialogTemplate));
    return go;
}

}  // namespace spinhole
