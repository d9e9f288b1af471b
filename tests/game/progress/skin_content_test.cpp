// The shipped skin table against the shipped looks: every row finds its material, trail and
// icon, and the table covers each way of earning a skin.

#include "game/content/skin_content.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/color_utility.h"
#include "game/foundation/config_records.h"
#include "game/foundation/csv_manager.h"
#include "game/progress/ball_skin.h"
#include "game/progress/shop_unlock_type.h"

namespace spinhole {
namespace {

// Runs on the real assets folder instead of a table registered by the test. The looks are
// registered in the constructor body, once the engine exists; Options is static because it is
// called while the engine member is still being built.
class SkinContentTest : public ::testing::Test {
protected:
    SkinContentTest() : engine(Options()) { RegisterSkinContent(engine); }
    static eng::EngineOptions Options() {
        eng::EngineOptions options;
        options.assetsDir = SPINHOLE_ASSETS_DIR;
        return options;
    }
    eng::Engine engine;
};

TEST_F(SkinContentTest, EveryShippedSkinHasItsOwnLookAndTheTableCoversEveryUnlock) {
    const auto& table = CSVManager::instance().GetCSVAllLine<TShopConfig>("ShopConfig");
    ASSERT_GE(table.size(), 8u);
    EXPECT_EQ(table.begin()->first, "1");

    // Gathered over all rows and checked after the loop, since no single row can show that every
    // way of unlocking occurs.
    std::set<int32_t> recordTypes;
    bool adOnly = false;
    std::set<std::string> materials, trails, icons;
    for (const auto& [id, row] : table) {
        SCOPED_TRACE("skin " + id);
        EXPECT_EQ(row.id, id);
        EXPECT_FALSE(row.name.empty());
        EXPECT_NE(eng::Resources::Load<eng::MaterialAsset>("BallMaterial/" + row.materialName),
                  nullptr);
        EXPECT_NE(eng::Resources::Load<eng::Template>("BallTrail/" + row.trailPrefab), nullptr);
        EXPECT_NE(eng::Resources::Load<eng::PictureAsset>("Texture/Ball/" + row.imgPath), nullptr);
        eng::Color colour;
        // The table stores colours without the leading "#", so it is added before parsing. Only
        // the success of the parse matters; the colour itself is overwritten.
        EXPECT_TRUE(eng::ColorUtility::TryParseHtmlString("#" + row.frameColor, colour));
        EXPECT_TRUE(eng::ColorUtility::TryParseHtmlString("#" + row.selectImgColor, colour));
        materials.insert(row.materialName);
        trails.insert(row.trailPrefab);
        icons.insert(row.imgPath);
        // Types 1 to 3 are the record conditions. Any other type counts as ad-only if it asks for
        // at least one video; skin 1 is left out because it is unlocked from the start.
        if (row.unlockType >= 1 && row.unlockType <= 3)
            recordTypes.insert(row.unlockType);
        else if (id != "1" && row.watchAdTimeUnlock > 0)
            adOnly = true;
    }
    EXPECT_EQ(recordTypes, (std::set<int32_t>{1, 2, 3}));
    EXPECT_TRUE(adOnly);
    // A set drops duplicates, so its size equals the row count only if no two skins share a
    // material: 8 rows with one shared pair would give 7. Trails and icons follow the same rule.
    EXPECT_EQ(materials.size(), table.size());
    EXPECT_EQ(trails.size(), table.size());
    EXPECT_EQ(icons.size(), table.size());
    EXPECT_NE(eng::Resources::Load<eng::MaterialAsset>("BallMaterial/Prop_Jump_Vfx"), nullptr);
}

// One ball wears every skin in turn, so each InitSkinId after the first also has to work over the
// look of the skin before it.
TEST_F(SkinContentTest, EachSkinPutsATrailBehindTheBall) {
    eng::GameObject* ball = engine.CreateGameObject("Ball");
    auto* skin = ball->AddComponent<BallSkin>();
    // The renderer and the trail's parent are set by hand here, before the first InitSkinId.
    skin->meshRenderer = ball->AddComponent<eng::MeshRenderer>();
    skin->trailParent = ball->transform();
    for (const auto& [id, row] : CSVManager::instance().GetCSVAllLine<TShopConfig>("ShopConfig")) {
        skin->InitSkinId(id);
        // Stops the test on null, because the next line calls through the trail.
        ASSERT_NE(skin->trail(), nullptr) << id;
        EXPECT_NE(skin->trail()->GetComponent<eng::TrailRenderer>(), nullptr) << id;
        EXPECT_EQ(skin->meshRenderer->renderMaterial().name(), "Lit") << id;
    }
}

}  // namespace
}  // namespace spinhole
