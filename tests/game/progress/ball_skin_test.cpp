/*
 * Checks how BallSkin turns a skin id into a material on the renderer and a trail under the trail
 * parent. Materials are registered under their own names and trail templates count how often they
 * are built, so Look and trailsBuilt show both what was applied and how often. InitSkinId picks
 * the skin, while the two Change methods swap the material alone.
 */
#include "game/progress/ball_skin.h"

#include <map>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/progress/progress_fixture.h"

namespace spinhole {
namespace {

class BallSkinTest : public testing::ProgressTest {
protected:
    BallSkinTest() {
        SetShopTable(
            "1,经典,Mat1,Trail1,,0,0,0,FFFFFF,FFFFFF\n2,烈焰,Mat2,Trail2,,1,300,2,FF0000,FF0000\n");
        for (const char* name : {"Mat1", "Mat2", "Prop_Jump_Vfx"})
            engine.assets().RegisterMaterial(std::string("BallMaterial/") + name,
                                             eng::Material(name));
        // The lambda captures the name by value because it runs long after the loop, when a skin
        // change builds the trail.
        for (const char* name : {"Trail1", "Trail2"})
            engine.assets().RegisterTemplate(
                std::string("BallTrail/") + name,
                [this, name](eng::GameObject&) { ++trailsBuilt[name]; });
        eng::GameObject* ball = engine.CreateGameObject("Ball");
        renderer = ball->AddComponent<eng::MeshRenderer>();
        skin = ball->AddComponent<BallSkin>();
        skin->meshRenderer = renderer;
        skin->trailParent = ball->transform();
    }
    std::string Look() const { return renderer->renderMaterial().name(); }

    eng::MeshRenderer* renderer = nullptr;
    BallSkin* skin = nullptr;
    std::map<std::string, int> trailsBuilt;
};

TEST_F(BallSkinTest, SameSkinTwiceIsAppliedOnce) {
    skin->InitSkinId("2");
    skin->InitSkinId("2");
    EXPECT_EQ(Look(), "Mat2");
    EXPECT_EQ(trailsBuilt["Trail2"], 1);
    ASSERT_NE(skin->trail(), nullptr);
    EXPECT_EQ(skin->trail()->transform()->parent(), skin->transform());

    // The old pointer is kept to show that changing the skin destroys the trail it replaces.
    eng::GameObject* oldTrail = skin->trail();
    skin->InitSkinId("1");
    EXPECT_EQ(Look(), "Mat1");
    EXPECT_FALSE(eng::IsLive(oldTrail));  // replaced, not stacked
    // Letting a frame end completes the destruction, so the child count covers just the new trail.
    engine.Frame(1.0f / 120);
    EXPECT_EQ(skin->transform()->children().size(), 1u);
}

TEST_F(BallSkinTest, SkinMissingFromTheTableShowsSkinOneAndWarnsOnce) {
    // Starting from skin 2 makes the fall back to Mat1 visible as a change, and opening the log
    // afterwards leaves this call out of it.
    skin->InitSkinId("2");
    eng::TestLogSink log;
    skin->InitSkinId("99");
    // The repeated unknown id counts as the same skin: no second warning and no second Trail1.
    skin->InitSkinId("99");
    EXPECT_EQ(Look(), "Mat1");
    EXPECT_EQ(trailsBuilt["Trail1"], 1);
    EXPECT_EQ(
        log.lines(),
        (std::vector<eng::TestLogSink::Line>{{eng::LogLevel::Warning, "皮肤配置不存在, id: 99"}}));
}

TEST_F(BallSkinTest, JumpMaterialStaysUntilTheSkinMaterialIsPutBack) {
    skin->InitSkinId("2");
    skin->ChangeJumpMaterial();
    EXPECT_EQ(Look(), "Prop_Jump_Vfx");
    skin->InitSkinId("2");  // the same skin again does not undo the jump look
    EXPECT_EQ(Look(), "Prop_Jump_Vfx");
    // ChangeSkinMaterial restores the material of the current skin, here Mat2, without an id being
    // passed.
    skin->ChangeSkinMaterial();
    EXPECT_EQ(Look(), "Mat2");
}

TEST_F(BallSkinTest, WithoutRendererOrTrailParentNothingIsApplied) {
    eng::GameObject* bare = engine.CreateGameObject("Bare");
    auto* plain = bare->AddComponent<BallSkin>();
    plain->InitSkinId("2");
    plain->ChangeJumpMaterial();
    plain->ChangeSkinMaterial();
    // The id is remembered even though there is nothing to apply it to, and the trail template is
    // not built at all.
    EXPECT_EQ(plain->skinId(), "2");
    EXPECT_EQ(plain->trail(), nullptr);
    EXPECT_EQ(trailsBuilt["Trail2"], 0);
}

}  // namespace
}  // namespace spinhole
