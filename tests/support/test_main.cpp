#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    eng::Log::ClearSinks();  // tests listen with TestLogSink where they care
    return RUN_ALL_TESTS();
}
