// The animation player: clips, default clip, play from the start, end of play, warnings.
#include <gtest/gtest.h>

#include "engine/anim/animated_graphic.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Steps a real engine by quarter seconds and checks what its animations write to the transform and
// to a fake graphic. RiseAndFade and Pose build the clips, the fixture supplies an object carrying
// both components, and each test plays a clip and reads the values after a known number of frames.
// A quarter is exact in binary floating point, as are its sums and the key values used here, so
// most checks can ask for equality without a tolerance.
constexpr float kQuarter = 0.25f;

// Stands in for a text or sprite: records what the alpha and colour tracks set.
struct FakeGraphic : eng::Component, eng::AnimatedGraphic {
    void SetAnimatedAlpha(float a) override { alpha = a; }
    void SetAnimatedColor(const eng::Color& c) override { color = c; }
    // No clip here sets a negative alpha, so -1 means that nothing has been written yet.
    float alpha = -1;
    eng::Color color = eng::Color::Clear();
};

// A floating score text's clip: rises 2 units and fades out over one second.
eng::AnimationClip RiseAndFade() {
    eng::AnimationClip clip;
    clip.name = "AddScore";
    // Two keys, so the height follows the time: 1 unit at 0.5 s and 2 at the end.
    clip.localPosition = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};
    // Alpha holds at 1 for the first half and then falls, which makes it 0.5 at 0.75 s.
    clip.alpha = {{0, 1}, {0.5f, 1}, {1, 0}};
    return clip;
}

// Scales evenly from 1 to the given scale over length seconds. A clip of 0.5 s towards 2 is
// therefore at 1.5 after one quarter.
eng::AnimationClip Pose(std::string name, glm::vec3 scale, float length, bool loop = false) {
    eng::AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    clip.localScale = {{0, glm::vec3(1)}, {length, scale}};
    return clip;
}

// The members are initialised in this order, each from the one before, so engine has to stay
// first. It is also destroyed last, after the pointers to what it owns are out of use.
struct AnimationTest : testing::Test {
    eng::Engine engine;
    eng::GameObject* go = engine.CreateGameObject("AddScoreItem");
    FakeGraphic* graphic = go->AddComponent<FakeGraphic>();
    eng::Animation* anim = go->AddComponent<eng::Animation>();
};

TEST_F(AnimationTest, PlaysTheDefaultClipFromItsStartAndStopsAtItsEnd) {
    anim->AddClip(RiseAndFade());
    anim->AddClip(Pose("change", glm::vec3(2), 0.5f));
    EXPECT_EQ(anim->defaultClipName(), "AddScore") << "the first clip added";
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("AddScore"));
    EXPECT_FALSE(anim->IsPlaying("change"));
    // Two frames bring the clip to 0.5 s: halfway up, with the fade about to begin.
    engine.Frame(kQuarter);
    engine.Frame(kQuarter);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(graphic->alpha, 1.0f);
    engine.Frame(kQuarter);
    EXPECT_EQ(graphic->alpha, 0.5f);
    EXPECT_TRUE(anim->isPlaying());
    // The fourth frame reaches 1 s exactly, and the clip must stop on that frame rather than on
    // the next.
    engine.Frame(kQuarter);
    EXPECT_FALSE(anim->IsPlaying("AddScore"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0, 2, 0)) << "holds the last key";
    EXPECT_EQ(graphic->alpha, 0.0f);
    engine.Frame(kQuarter);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0, 2, 0));

    // Played again (a pooled item reused): back at the start at once.
    ASSERT_TRUE(anim->Play());
    // No frame has run since Play, so Play itself must write the first keys; a reused item would
    // otherwise show its old end pose for a frame.
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(graphic->alpha, 1.0f);
    EXPECT_TRUE(anim->IsPlaying("AddScore"));
}

// The graphic a clip drives is looked up once and kept: one that is destroyed hands over to
// the next on the object, and one added to an object that had none is found.
TEST_F(AnimationTest, AlphaReachesTheGraphicThatIsThereNow) {
    anim->AddClip(Pose("fade", glm::vec3(1), 1.0f, true));
    anim->AddClip(RiseAndFade());
    // Played by name, because the default is the clip added first, which has no alpha keys.
    ASSERT_TRUE(anim->Play("AddScore"));
    engine.Frame(kQuarter);
    EXPECT_EQ(graphic->alpha, 1.0f);

    auto* second = go->AddComponent<FakeGraphic>();
    engine.Frame(kQuarter);
    // Still the initial -1: the clip writes to one graphic, not to each one on the object.
    EXPECT_EQ(second->alpha, -1.0f) << "the first graphic on the object is the one driven";
    engine.Destroy(graphic);  // nothing is created meanwhile
    // The clip is now at 0.75 s, where alpha is 0.5. Its time runs on while the graphic it drives
    // changes.
    engine.Frame(kQuarter);
    EXPECT_EQ(second->alpha, 0.5f) << "the next graphic once the first is destroyed";

    eng::GameObject* bare = engine.CreateGameObject("bare");
    auto* bareAnim = bare->AddComponent<eng::Animation>();
    bareAnim->AddClip(RiseAndFade());
    ASSERT_TRUE(bareAnim->Play());
    engine.Frame(kQuarter);  // no graphic yet: only the position moves
    auto* late = bare->AddComponent<FakeGraphic>();
    engine.Frame(kQuarter);
    engine.Frame(kQuarter);
    // Three quarters have passed since Play, one of them before the graphic existed, so it joins
    // at the current alpha and not at the start of the fade.
    EXPECT_EQ(late->alpha, 0.5f) << "a graphic added later";
}

TEST_F(AnimationTest, NamedStatesSwitchAndLoopingClipsKeepPlaying) {
    anim->AddClip(Pose("change", glm::vec3(2), 0.5f));
    anim->AddClip(Pose("down", glm::vec3(0.5f), 0.5f));
    anim->AddClip(Pose("pulse", glm::vec3(3), 0.5f, true));
    // Replaces the default that "change" got by being added first.
    anim->SetDefaultClip("down");
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("down"));

    ASSERT_TRUE(anim->Play("change"));
    EXPECT_TRUE(anim->IsPlaying("change"));
    EXPECT_FALSE(anim->IsPlaying("down"));
    engine.Frame(kQuarter);
    // Play("change") starts at its own time 0, so after one quarter of its 0.5 s the scale is
    // halfway from 1 to 2.
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.5f));
    engine.Frame(kQuarter);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2));
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("pulse"));
    for (int i = 0; i < 5; ++i) engine.Frame(kQuarter);
    EXPECT_TRUE(anim->IsPlaying("pulse"));
    // Five quarters are 1.25 s, and two full loops of 0.5 s leave 0.25.
    EXPECT_EQ(anim->time(), 0.25f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, UnknownClipLogsAWarningAndChangesNothing) {
    eng::TestLogSink sink;
    anim->AddClip(Pose("change", glm::vec3(2), 0.5f));
    ASSERT_TRUE(anim->Play("change"));
    // A failed Play returns false and leaves the current clip running, so a wrong name does not
    // freeze the object.
    EXPECT_FALSE(anim->Play("jump"));
    EXPECT_TRUE(
        sink.Contains(eng::LogLevel::Warning, "animation clip not found: jump on AddScoreItem"));
    EXPECT_TRUE(anim->IsPlaying("change"));
    anim->SetDefaultClip("jump");
    // An unknown name is also refused as the default, so a later Play without a name still finds a
    // clip.
    EXPECT_EQ(anim->defaultClipName(), "change");

    auto* empty = engine.CreateGameObject("empty")->AddComponent<eng::Animation>();
    EXPECT_FALSE(empty->Play());
    EXPECT_TRUE(sink.Contains(eng::LogLevel::Warning, "animation has no clip to play on empty"));
}

TEST_F(AnimationTest, DisabledOrInactiveAnimationsDoNotAdvance) {
    anim->AddClip(RiseAndFade());
    anim->Play();
    anim->SetEnabled(false);
    engine.Frame(kQuarter);
    // Switched off by either route, the component or its object, the clip keeps its time and stays
    // ready to go on.
    EXPECT_EQ(anim->time(), 0.0f);
    anim->SetEnabled(true);
    go->SetActive(false);
    engine.Frame(kQuarter);
    EXPECT_EQ(anim->time(), 0.0f);
    go->SetActive(true);
    engine.Frame(kQuarter);
    // One frame's worth only: the two frames spent switched off are not caught up.
    EXPECT_EQ(anim->time(), 0.25f);

    // Counted before the object is destroyed and compared after a frame, by which time the system
    // must have dropped exactly this animation.
    const size_t registered = engine.animations().count();
    engine.Destroy(go);
    engine.Frame(kQuarter);
    EXPECT_EQ(engine.animations().count(), registered - 1);
}

}  // namespace
