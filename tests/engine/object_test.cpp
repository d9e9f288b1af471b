/*
 * Checks that a fresh engine creates an object under the given name.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(Smoke, EngineStarts) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("a");
    EXPECT_EQ(go->name(), "a");
}
