// The replay file: what is written is read back the same, and anything short of a whole file
// of a known format is refused with a reason.
#include <gtest/gtest.h>

#include "game/replay/replay_data.h"

namespace spinhole::replay {
namespace {

// A replay with as much variety as the round trip needs: several kinds of event, two in the same
// frame, a negative answer, a text, a large gap between frames and a pointer that first stays and
// later moves.
Replay Sample() {
    Replay r;
    r.gameVersion = "0.1";
    // All eight bytes differ, here and in the seed, so a lost, swapped or shortened part would
    // change the value read back.
    r.contentChecksum = 0x0123456789abcdefull;
    r.seed = 0xfedcba9876543210ull;
    r.managersBeforeRun = true;
    r.saves = {{"playerdata.json", R"({"highScore":12})"}, {"ShopBallData.json", "[]"}};
    r.outcome = {4321, 17, 6, 90000};
    r.events = {
        {3, ReplayEventKind::PointerDown, 540.25f, 700.5f, 0, 0, {}},
        {40, ReplayEventKind::PointerUp, 540.25f, 700.5f, 0, 0, {}},  // same place: no position
                                                                      // stored
        {41, ReplayEventKind::KeyDown, 0, 0, 0, 0, {}},
        {41, ReplayEventKind::KeyUp, 0, 0, 0, 0, {}},
        {500, ReplayEventKind::Focus, 0, 0, 0, 0, {}},
        {900, ReplayEventKind::VideoAnswer, 0, 0, 0, -7, {}},
        {950, ReplayEventKind::ScreenPress, 0, 0, 0, 0, "UIResurrection.OnBtnAdRelifeClick"},
        {80000, ReplayEventKind::PointerDown, 100.0f, 1800.0f, 0, 0, {}},
    };
    return r;
}

TEST(ReplayData, WhatIsWrittenReadsBackTheSame) {
    const Replay original = Sample();
    const std::string bytes = EncodeReplay(original);
    Replay read;
    std::string problem;
    ASSERT_TRUE(DecodeReplay(bytes, read, problem)) << problem;
    EXPECT_EQ(read, original);
}

// The limit leaves about 3 bytes for each of the 1200 events. Two floats alone take 8, so
// repeating the position would need at least 9600 bytes.
TEST(ReplayData, ATenMinuteRunOfTapsTakesAFewKilobytes) {
    Replay r = Sample();
    r.events.clear();
    for (uint32_t second = 0; second < 600; ++second) {  // a tap every second, in one place
        // At 120 frames per second the release follows a quarter of a second after the press.
        r.events.push_back({second * 120, ReplayEventKind::PointerDown, 540, 700, 0, 0, {}});
        r.events.push_back({second * 120 + 30, ReplayEventKind::PointerUp, 540, 700, 0, 0, {}});
    }
    EXPECT_LT(EncodeReplay(r).size(), 4000u);
}

TEST(ReplayData, EveryTruncationAndEveryFlippedByteIsRefused) {
    const std::string bytes = EncodeReplay(Sample());
    Replay read;
    std::string problem;
    // The loop stops one short of the full size, as the whole file is valid.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(DecodeReplay(bytes.substr(0, size), read, problem)) << "cut at " << size;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        // The exclusive or flips one bit, so the byte is sure to differ from the original.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        EXPECT_FALSE(DecodeReplay(damaged, read, problem)) << "byte " << i;
        EXPECT_FALSE(problem.empty());
    }
    // The same object went through all the refused calls, so a partly decoded result would show
    // here.
    EXPECT_EQ(read, Replay{}) << "a refused file leaves the output untouched";
}

TEST(ReplayData, AnotherFormatOrAnotherFileIsNamedAsSuch) {
    std::string bytes = EncodeReplay(Sample());
    Replay read;
    std::string problem;
    bytes[4] = 9;  // the format number
    // A changed byte also counts as damage, yet the reason given has to name the format.
    EXPECT_FALSE(DecodeReplay(bytes, read, problem));
    EXPECT_NE(problem.find("format"), std::string::npos) << problem;
    // A save file in JSON is turned away as a different kind of file, not as a damaged replay.
    EXPECT_FALSE(DecodeReplay(R"({"highScore":1})", read, problem));
    EXPECT_EQ(problem, "not a replay file");
}

}  // namespace
}  // namespace spinhole::replay
