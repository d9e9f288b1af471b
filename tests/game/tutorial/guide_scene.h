#pragma once
// The real game scene (packaged tables, templates and screens) in an engine of its own with
// a fresh data folder, for the tutorial tests: the run starts in the second frame, which asks
// for the first step. Records the bus's emissions, the guide observer's lines and warnings.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/content/content.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"
#include "tests/game/gameplay/run_test_scene.h"

namespace spinhole::tutorial_testing {

inline constexpr float kStep = 1.0f / 120.0f;
// Where the tests' finger goes down: the middle of the screen, clear of buttons.
inline constexpr glm::vec2 kFinger{540.0f, 700.0f};

class GuideScene : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("spinhole_guide_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        logSink_ = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text) {
            if (level == eng::LogLevel::Warning) warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        recorder.reset();
        engine_.reset();
        eng::Log::RemoveSink(logSink_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes the save file as it stands before the scene loads.
    void WriteSave(const std::string& text) { std::ofstream(SavePath()) << text; }
    std::filesystem::path SavePath() const { return dir_ / GuideManager::GuideSaveDataStoreKey; }

    // Loads "Game" and runs the two frames up to the start of the run.
    void LoadGame() {
        recorder.reset();
        engine_.reset();
        guideLines.clear();
        eng::EngineOptions o;
        o.assetsDir = SPINHOLE_ASSETS_DIR;
        o.dataDir = dir_.string();
        o.seed = 5;
        engine_ = std::make_unique<eng::Engine>(std::move(o));
        RegisterContent(*engine_);
        GuideManager::SetGuideObserver([this](std::string_view op, GuideId id) {
            guideLines.push_back(std::string(op) + " " + std::to_string(static_cast<int>(id)));
        });
        ASSERT_TRUE(engine_->scenes().LoadScene("Game"));
        ASSERT_TRUE(GameEvents::HasInstance());
        recorder = std::make_unique<testing::EventRecorder>(*GameEvents::instance());
        Step(2);
        ASSERT_TRUE(control()->IsInGame());
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(kStep);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
    void Press() { engine_->input().QueuePointerDown(kFinger); }
    void Release() { engine_->input().QueuePointerUp(kFinger); }
    void Tap() {
        Press();
        Step();
        Release();
        Step();
    }

    GuideManager& guide() { return *GuideManager::instance(); }
    GameControl* control() { return GameControl::instance(); }
    PlayerBall& ball() { return *control()->playerBall(); }
    UIGuide* overlay() {
        return dynamic_cast<UIGuide*>(UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen));
    }
    // The current step's id, or 0 without one.
    int CurrentStep() {
        const GuideData* data = guide().GetGuideData();
        return data ? static_cast<int>(data->curId()) : 0;
    }
    bool CurrentStepEnded() {
        const GuideData* data = guide().GetGuideData();
        return data && data->isEnd;
    }
    // Holds the finger until the spin step's overlay closes itself (at most `seconds`).
    void SpinThroughStepOne(float seconds = 3.0f) {
        Press();
        for (int i = 0; i < static_cast<int>(seconds / kStep) && overlay(); ++i) Step();
        Release();
        Step();
    }

    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<testing::EventRecorder> recorder;
    std::vector<std::string> guideLines;
    std::vector<std::string> warnings;

private:
    std::filesystem::path dir_;
    int logSink_ = 0;
};

}  // namespace spinhole::tutorial_testing
