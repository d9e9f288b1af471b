/*
 * Drives the row of preview balls by game events and checks where each ball stands, which skin it
 * wears and whether it shows. The fixture registers a skin table and its materials, then adds the
 * managers; BuildPreview makes the balls before the component that moves them. Select and Step
 * then emit a pick and advance the engine by fixed frames, so a slide can be examined at its
 * start, midway and at rest.
 */
#include "game/progress/ball_skin_content.h"

#include "engine/core/log.h"
#include "game/foundation/game_events.h"
#include "game/progress/ball_skin.h"
#include "game/progress/player_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace spinhole {
namespace {

class BallSkinContentTest : public testing::ProgressTest {
protected:
    BallSkinContentTest() {
        SetShopTable("1,a,M1,,,0,0,0,,\n2,b,M2,,,0,0,0,,\n3,c,M3,,,0,0,0,,\n");
        // The names match the third column of the table above, with the folder put in front.
        for (const char* name : {"M1", "M2", "M3"})
            engine.assets().RegisterMaterial(std::string("BallMaterial/") + name,
                                             eng::Material(name));
        events = AddManager<GameEvents>("GameEvents");
        AddManager<PlayerManager>("PlayerManager");
    }

    void BuildPreview(int balls) {
        eng::GameObject* row = engine.CreateGameObject("BallSkinContent");
        for (int i = 0; i < balls; ++i) {
            eng::GameObject* ball = engine.CreateGameObject("Ball", row->transform());
            // An unusual starting place shows what the slide touches: x changes, while y = 1 and z
            // = 2 must survive it.
            ball->transform()->SetLocalPosition({-5.0f, 1.0f, 2.0f});
            auto* skin = ball->AddComponent<BallSkin>();
            skin->meshRenderer = ball->AddComponent<eng::MeshRenderer>();
            children.push_back(ball);
            skins.push_back(skin);
        }
        // Added after the balls, so that they are already in place when its Start runs in the
        // frame below.
        row->AddComponent<BallSkinContent>();
        engine.Frame(1.0f / 120);  // Start
    }
    void Select(const std::string& id) { events->Emit(GameEventType::SelectSkin, {id}); }
    void Step(float seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.3 s gives 36 frames
        // and 0.1 s gives 12.
        for (int i = 0; i < static_cast<int>(seconds * 120.0f + 0.5f); ++i)
            engine.Frame(1.0f / 120);
    }

    GameEvents* events = nullptr;
    std::vector<eng::GameObject*> children;
    std::vector<BallSkin*> skins;
};

TEST_F(BallSkinContentTest, ThreeBallsSlideThePickedSkinIntoTheCentre) {
    BuildPreview(3);
    for (auto* child : children) EXPECT_FALSE(child->activeSelf());

    events->Emit(GameEventType::ShowSkinBall);
    for (auto* child : children) EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(skins[0]->skinId(), "1");

    Select("3");
    // No frame has run since the pick, so this is the slide's starting place, set by the event
    // itself.
    EXPECT_EQ(children[1]->transform()->localPosition().x, 2.67f);  // starts to the right
    Step(0.3f);
    const float expected[] = {-2.67f, 0.0f, 2.67f};
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec3 p = children[i]->transform()->localPosition();
        EXPECT_NEAR(p.x, expected[i], 1e-4f) << i;
        EXPECT_EQ(p.y, 1.0f);
        EXPECT_EQ(p.z, 2.0f);
    }
    EXPECT_EQ(skins[0]->skinId(), "1");
    EXPECT_EQ(skins[1]->skinId(), "3");
    // Only the picked skin stays in view, also when it is locked (skin 3 is).
    EXPECT_FALSE(children[0]->activeSelf());
    EXPECT_TRUE(children[1]->activeSelf());
    EXPECT_FALSE(children[2]->activeSelf());

    // A second pick mid-slide restarts the slide from the new previous skin.
    Select("2");
    Step(0.1f);
    Select("1");
    Step(0.3f);
    EXPECT_NEAR(children[1]->transform()->localPosition().x, 0.0f, 1e-4f);
    EXPECT_FALSE(children[0]->activeSelf());
    // Skin 2 counts as the previous one although its own slide was cut off after 12 frames.
    EXPECT_EQ(skins[0]->skinId(), "2");
    EXPECT_EQ(skins[1]->skinId(), "1");

    events->Emit(GameEventType::HideSkinBall);
    for (auto* child : children) EXPECT_FALSE(child->activeSelf());
}

TEST_F(BallSkinContentTest, OneBallWarnsAndDoesNotMove) {
    BuildPreview(1);
    eng::TestLogSink log;
    Select("2");
    Step(0.3f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "主页预制的球少于 2 个球"));
    // With a single ball there is nothing to slide against: it keeps its place and is given no
    // skin.
    EXPECT_EQ(children[0]->transform()->localPosition().x, -5.0f);
    EXPECT_EQ(skins[0]->skinId(), "");
}

}  // namespace
}  // namespace spinhole
