#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/system_language.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    eng::Log::ClearSinks();  // tests listen with TestLogSink where they care
    // The tests' system speaks Chinese, the game's base language; a test of another system's
    // first start sets its own.
    eng::SetSystemLanguage("zh-CN");
    return RUN_ALL_TESTS();
}
