// The skin screen and its cells, on the real "ShopConfig" table: sorting, the current skin's
// name and unlock panels, confirming a skin that can be unlocked, previewing a locked one,
// watched ads towards an unlock, failed ads, icons and frame colours.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/progress/ball_skin.h"
#include "game/progress/ball_skin_content.h"
#include "game/screens/skin_item.h"
#include "game/screens/ui_message.h"
#include "game/screens/ui_skin.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::ScreenScene;

// Members are built in declaration order and destroyed in reverse, so the scene, which holds on to
// the engine by reference, goes before it. selections collects the id carried by each SelectSkin
// event the test sees.
struct SkinScreenTest : ::testing::Test {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    eng::TestLogSink log;
    ScreenScene scene{engine};
    std::vector<BallSkin*> previewBalls;
    std::vector<std::string> selections;

    // Two balls are parented under the preview before BallSkinContent is added, so that component
    // joins a complete hierarchy. The inner braces end the construction scope before the first
    // step runs.
    SkinScreenTest() {
        {
            eng::Engine::ConstructionScope scope(engine);
            eng::GameObject* preview = engine.CreateGameObject("SkinPreview");
            for (int i = 0; i < 2; ++i) {
                eng::GameObject* ball = engine.CreateGameObject("Ball", preview->transform());
                previewBalls.push_back(ball->AddComponent<BallSkin>());
            }
            preview->AddComponent<BallSkinContent>();
        }
        scene.Step();
        // Neither opening nor closing the screen emits SelectSkin, which the tests on selections
        // rely on: each entry comes from a touch or from an explicit Emit.
        scene.events->AddEvent(GameEventType::SelectSkin, {this, &SkinScreenTest::OnSelect});
    }
    void OnSelect(const GameEventPayload& payload) {
        selections.push_back(PayloadText(payload, 0));
    }

    UISkin* Open() { return scene.Open<UISkin>("UISkin"); }
    // Gives null for an id without a cell. The tests use the result unchecked, so they must ask
    // for ids from "1" to "10".
    static SkinItem* Cell(UISkin* skin, std::string_view id) {
        for (SkinItem* item : skin->skinItems())
            if (item->skinId() == id) return item;
        return nullptr;
    }
    // Reads the screen's own list, not the hierarchy. The two orders are separate, which is why
    // the sorting tests also look at the children of skinItemContent.
    static std::vector<std::string> Order(UISkin* skin) {
        std::vector<std::string> ids;
        for (SkinItem* item : skin->skinItems()) ids.push_back(item->skinId());
        return ids;
    }
    // An unset reference counts as hidden, just like an inactive object, so a true result proves
    // both that the object exists and that it is active.
    static bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(SkinScreenTest, OpensOnThePlayersSkinWithTheUnlockableCellsFirst) {
    UISkin* skin = Open();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->curSkinId(), "1");
    EXPECT_EQ(skin->skinName->text, "经典");
    EXPECT_FALSE(Shown(skin->btnLayout));
    // No other skin can be unlocked yet, so the cells keep their numeric order. A sort on the id
    // text would put "10" straight after "1".
    EXPECT_EQ(Order(skin),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    const auto& children = skin->skinItemContent->children();
    // Stops the test here if the grid is empty, because front() on an empty list is undefined.
    ASSERT_EQ(children.size(), 10u);
    EXPECT_EQ(children.front()->gameObject(), Cell(skin, "1")->gameObject());

    SkinItem* first = Cell(skin, "1");
    EXPECT_TRUE(first->selectImage->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(first->redPoint));
    EXPECT_FALSE(Shown(first->lockImageList.front()));
    EXPECT_TRUE(Shown(Cell(skin, "3")->lockImageList.front()));
    EXPECT_EQ(first->frameImage->color, (eng::Color{240 / 255.0f, 240 / 255.0f, 1.0f, 1.0f}));

    // Icons arrive by an asynchronous load: invisible until then.
    EXPECT_FLOAT_EQ(first->iconImage->alpha(), 0.0f);
    scene.Step(2);
    EXPECT_NE(first->iconImage->picture(), nullptr);
    EXPECT_FLOAT_EQ(first->iconImage->alpha(), 1.0f);

    // Re-opening the open screen builds the grid once again, not twice.
    scene.ui->OpenUI("UISkin");
    scene.Step();
    EXPECT_EQ(skin->skinItems().size(), 10u);
    EXPECT_EQ(skin->skinItemContent->children().size(), 10u);
}

// The current skin is filtered out before anything is reported: no SelectSkin event and no
// analytics event follow the touch.
TEST_F(SkinScreenTest, TouchingTheCurrentSkinDoesNothing) {
    UISkin* skin = Open();
    Cell(skin, "1")->OnItemTouch();
    EXPECT_TRUE(selections.empty());
    EXPECT_TRUE(scene.analytics->events.empty());
}

// curSkinId is what the screen shows, while ballId is what the player owns and plays with.
// Touching a locked skin moves the first from "1" to "3" and leaves the second at "1".
TEST_F(SkinScreenTest, ALockedSkinIsPreviewedWithoutBecomingThePlayersSkin) {
    UISkin* skin = Open();
    Cell(skin, "3")->OnItemTouch();  // rounds: 5, or three ads
    EXPECT_EQ(skin->curSkinId(), "3");
    EXPECT_EQ(skin->skinName->text, "寒冰");
    EXPECT_TRUE(Shown(skin->btnLayout));
    // Both texts read progress over target: 0 of 5 rounds recorded, 0 of 3 ads watched.
    EXPECT_EQ(skin->conditionUnlockText->text, "达到圈数\n0/5");
    EXPECT_EQ(skin->watchAdUnlockText->text, "立即解锁\n0/3");
    EXPECT_EQ(scene.players->playerData().ballId, "1");
    // Looks at the second ball, so a preview that dressed just the first one would fail.
    EXPECT_EQ(previewBalls[1]->skinId(), "3");
    EXPECT_TRUE(Cell(skin, "3")->selectImage->gameObject()->activeSelf());
    EXPECT_FALSE(Cell(skin, "1")->selectImage->gameObject()->activeSelf());
    ASSERT_EQ(scene.analytics->events.size(), 1u);
    // The values of the map are text, including the flag, which is spelled with a capital letter.
    EXPECT_EQ(scene.analytics->events[0],
              (std::pair<std::string, TKEventParams>{
                  "选择皮肤", {{"skinId", "3"}, {"isUnlock", "False"}, {"watchAdTime", "0"}}}));

    Cell(skin, "8")->OnItemTouch();  // no record condition: the condition text stays
    // Still the text written for skin "3", since touching "8" rewrites the ad text alone.
    EXPECT_EQ(skin->conditionUnlockText->text, "达到圈数\n0/5");
    EXPECT_EQ(skin->watchAdUnlockText->text, "立即解锁\n0/3");
}

TEST_F(SkinScreenTest, TouchingAnUnlockableSkinConfirmsItAndMakesItThePlayersSkin) {
    // The record has to exist before Open(), because opening is what sorts the cells and sets
    // their red dots.
    scene.players->RecordHighScore(0, 1, 3, 0);  // skin "4" asks for level 3
    UISkin* skin = Open();
    SkinItem* cell = Cell(skin, "4");
    EXPECT_TRUE(Shown(cell->redPoint));
    EXPECT_FALSE(Shown(cell->lockImageList.back()));
    // The skin waiting to be confirmed jumps over "2" and "3" but stays behind the current skin;
    // the others keep their relative order.
    const std::vector<std::string> sorted{"1", "4", "2", "3", "5", "6", "7", "8", "9", "10"};
    EXPECT_EQ(Order(skin), sorted);
    EXPECT_EQ(skin->skinItemContent->children()[1]->gameObject(), cell->gameObject());

    int unlocks = 0;
    // A listener is an object with a member function, so the count needs a small local type that
    // points at it.
    struct Counter {
        int* n;
        void On() { ++*n; }
    } counter{&unlocks};
    scene.events->AddEvent(GameEventType::UnlockSkin, {&counter, &Counter::On});
    // One touch does two things: it confirms the unlock, emitting UnlockSkin once, and then makes
    // the skin the player's.
    cell->OnItemTouch();
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(scene.shop->GetShopBallData("4").isUnlock);
    EXPECT_FALSE(Shown(cell->redPoint));
    EXPECT_FALSE(Shown(skin->btnLayout));
    EXPECT_EQ(skin->skinName->text, "翠林");
    EXPECT_EQ(scene.players->playerData().ballId, "4");
    // Confirming does not reshuffle the grid: "4" keeps second place even though it is now the
    // player's skin, with "1" still ahead of it.
    EXPECT_EQ(Order(skin), sorted);
    // Skin "4" was the only one waiting for confirmation, so nothing is left to claim.
    EXPECT_FALSE(scene.shop->HasSkinUnlock());
    // counter lives on this function's stack while the event hub lives as long as the fixture, so
    // the listener must go before the test returns. The same object and method pair identifies it.
    scene.events->RemoveEvent(GameEventType::UnlockSkin, {&counter, &Counter::On});
}

TEST_F(SkinScreenTest, ThreeWatchedAdsUnlockWithoutSelecting) {
    UISkin* skin = Open();
    // One ad has been requested by the time the screen is open, before the player presses
    // anything.
    EXPECT_EQ(scene.ads->loads, 1);
    Cell(skin, "3")->OnItemTouch();
    // The first two videos raise the count and leave the unlock panels up; the third reaches 3 of
    // 3 and hides them.
    for (const char* expected : {"立即解锁\n1/3", "立即解锁\n2/3"}) {
        skin->OnWatchAdUnlock();
        // The press asks for the video and Answer delivers its result, so each answer needs a
        // press before it.
        scene.ads->Answer(true);
        EXPECT_EQ(skin->watchAdUnlockText->text, expected);
        EXPECT_TRUE(Shown(skin->btnLayout));
    }
    skin->OnWatchAdUnlock();
    scene.ads->Answer(true);
    EXPECT_TRUE(scene.shop->GetShopBallData("3").isUnlock);
    EXPECT_FALSE(Shown(skin->btnLayout));
    EXPECT_FALSE(Shown(Cell(skin, "3")->lockImageList.front()));
    // The grid is sorted on the cells' new states: the unlocked skin moves up to the front.
    EXPECT_EQ(Order(skin),
              (std::vector<std::string>{"1", "3", "2", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(skin->skinItemContent->children()[1]->gameObject(), Cell(skin, "3")->gameObject());
    EXPECT_EQ(scene.players->playerData().ballId, "1");  // still to be selected
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Watch Ad"));
    // The success event carries the map of the press: the count before that video.
    const auto& events = scene.analytics->events;
    // Guards the index below: size() is unsigned, and size() - 1 on an empty list would wrap
    // round.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 1].first, "皮肤解锁看广告成功");
    // The third press happened at 2 of 3 with the skin still locked, so the map says "2" and
    // "False" although the count is now 3 and the skin is unlocked.
    EXPECT_EQ(events[events.size() - 1].second,
              (TKEventParams{{"skinId", "3"}, {"isUnlock", "False"}, {"watchAdTime", "2"}}));
}

TEST_F(SkinScreenTest, AFailedAdShowsAMessageAndCountsNothing) {
    UISkin* skin = Open();
    Cell(skin, "4")->OnItemTouch();
    skin->OnWatchAdUnlock();
    scene.ads->Answer(false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "看广告失败"));
    // A failed video leaves the count at 0, so the player still owes all the ads.
    EXPECT_EQ(scene.shop->GetShopBallData("4").watchAdTimes, 0);
    EXPECT_EQ(scene.analytics->Ids().back(), "皮肤解锁看广告失败");
    // The message opens beside the skin screen, not in its place, so the player can try again.
    auto* message = scene.Find<UIMessage>("UIMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text, "广告播放失败，稍后再试");
    EXPECT_TRUE(skin->IsAlive());
}

TEST_F(SkinScreenTest, ClosingHidesThePreviewAndGoesBackToTheMenu) {
    UISkin* skin = Open();
    EXPECT_TRUE(previewBalls[0]->gameObject()->activeSelf());
    skin->OnBtnBackClick();
    EXPECT_FALSE(previewBalls[0]->gameObject()->activeSelf());
    EXPECT_FALSE(scene.IsOpen("UISkin"));
    EXPECT_TRUE(scene.IsOpen("UIMain"));
    scene.Step();
    // A cell still subscribed after its screen closed would be called here on a destroyed object.
    // The fixture's own listener stays, which is why exactly one selection arrives.
    scene.events->Emit(GameEventType::SelectSkin, {std::string("5")});  // cells are gone
    EXPECT_EQ(selections.size(), 1u);
}

}  // namespace
}  // namespace spinhole
