// The speech bubble: which way it opens by where its anchor lands on the screen, its pop-in,
// and its exit at the end of the step.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/foundation/game_events.h"
#include "game/tutorial/guide_dialog_item.h"
#include "game/tutorial/guide_utils.h"
#include "tests/game/tutorial/guide_scene.h"

namespace spinhole::tutorial_testing {
namespace {

using GuideBubble = GuideScene;

// The field point that the main camera shows at the screen point (x, y) in pixels.
glm::vec3 FieldPointAt(float x, float y) {
    const eng::Camera* camera = eng::Camera::main();
    const float depth = camera->WorldToScreenPoint(glm::vec3(0.0f)).z;
    return camera->ScreenToWorldPoint({x, y, depth});
}

TEST_F(GuideBubble, OpensAwayFromTheScreenEdgeItsAnchorIsNear) {
    WriteSave(R"({"isPass":true})");  // no overlay in the way
    LoadGame();
    const struct {
        float screenX;
        bool mirrored;
    } cases[] = {{1000.0f, true}, {700.0f, true}, {400.0f, false}, {60.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenX);
        eng::GameObject* go =
            GuideUtils::CreateGuideDialogToItem(FieldPointAt(c.screenX, 960.0f), "黑洞危险！");
        ASSERT_NE(go, nullptr);
        auto* bubble = go->GetComponent<GuideDialogItem>();
        const glm::vec3 picture = bubble->img->transform()->localPosition();
        const glm::vec3 text = bubble->dialogText->transform()->localPosition();
        ASSERT_GT(picture.x, 0.0f) << "the template opens to the right";
        Step();  // the bubble starts
        EXPECT_EQ(bubble->dialogText->text, "黑洞危险！");
        EXPECT_EQ(bubble->img->flipX, c.mirrored);
        const float side = c.mirrored ? -1.0f : 1.0f;
        const glm::vec3 pictureNow = bubble->img->transform()->localPosition();
        const glm::vec3 textNow = bubble->dialogText->transform()->localPosition();
        EXPECT_EQ(pictureNow, glm::vec3(side * picture.x, picture.y, picture.z));
        EXPECT_EQ(textNow, glm::vec3(side * text.x, text.y, text.z));
        engine_->Destroy(go);
        Step();
    }
}

TEST_F(GuideBubble, PopsInAndShrinksAwayAtTheEndOfTheStep) {
    WriteSave(R"({"isPass":true})");
    LoadGame();
    eng::GameObject* go = GuideUtils::CreateGuideDialogToItem(glm::vec3(0.0f), "");
    eng::Ref<eng::GameObject> bubble = go;
    Step();
    EXPECT_LT(go->transform()->localScale().x, 0.2f) << "starts from nothing";
    Run(0.25f);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));

    GameEvents::instance()->Emit(GameEventType::GuideEnd);
    Run(0.1f);
    ASSERT_TRUE(bubble);
    const float half = go->transform()->localScale().x;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    GameEvents::instance()->Emit(GameEventType::GuideEnd);  // a second end does not restart it
    Run(0.15f);
    EXPECT_FALSE(bubble) << "gone once it has shrunk";
}

}  // namespace
}  // namespace spinhole::tutorial_testing
