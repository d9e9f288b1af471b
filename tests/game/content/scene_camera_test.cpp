// Each scene's main camera is the one its "MainCamera" tag names, not a fallback.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "game/content/content.h"
#include "tests/support/temp_dir.h"

namespace spinhole {
namespace {

TEST(SceneCamera, TheMainCameraTagSitsOnTheCameraItself) {
    for (std::string_view scene : kSceneNames) {
        SCOPED_TRACE(std::string(scene));
        // Declared before the engine, so the directory object outlives the engine that was given
        // its path.
        testing_support::TempDir data("spinhole_scene_camera");
        eng::EngineOptions options;
        options.assetsDir = SPINHOLE_ASSETS_DIR;
        options.dataDir = data.path.string();
        eng::Engine engine(std::move(options));
        RegisterContent(engine);
        ASSERT_TRUE(engine.scenes().LoadScene(std::string(scene)));
        engine.Frame(1.0f / 120.0f);
        eng::Camera* main = eng::Camera::main();
        // An assertion, since the next line dereferences the pointer; a failure here ends the test
        // without trying the remaining scenes.
        ASSERT_NE(main, nullptr);
        // The tag has to be on the camera's own object; on a parent or child it would not count.
        EXPECT_TRUE(main->gameObject()->CompareTag("MainCamera"));
    }
}

}  // namespace
}  // namespace spinhole
