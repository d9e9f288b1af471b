// The first frames of a run with sound output on (OpenAL, the silent null device under
// ALSOFT_DRIVERS=null), for the instructions that decoding sound costs inside frames:
// scripts/perf runs it under callgrind with collection switched on only inside each frame
// and sums what the sound decoding entry points cost there.
//   valgrind --tool=callgrind --collect-atstart=no bench/audio_start_bench [FRAMES]
// Without valgrind it prints the frames of sound each frame decoded.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <valgrind/callgrind.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/openal_audio_backend.h"
#include "game/content/content.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: audio_start_bench [FRAMES > 0]\n");
        return 2;
    }
    const auto data = std::filesystem::temp_directory_path() /
                      ("spinhole_audio_start_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    std::ofstream(data / "GuideSaveData.json") << R"({"isPass":true})";
    {
        eng::EngineOptions options;
        options.assetsDir = SPINHOLE_ASSETS_DIR;
        options.dataDir = data.string();
        options.seed = 7;
        options.audioBackend = eng::platform::CreateAudioBackend();
        auto* openal = dynamic_cast<eng::platform::OpenALAudioBackend*>(options.audioBackend.get());
        eng::Engine engine(std::move(options));
        spinhole::RegisterContent(engine);
        if (!engine.scenes().LoadScene("Game")) return 1;
        int64_t before = openal ? openal->streamedFrames() : 0;
        int64_t most = 0;
        for (int i = 0; i < frames; ++i) {
            CALLGRIND_TOGGLE_COLLECT;
            engine.Frame(1.0f / 120.0f);
            CALLGRIND_TOGGLE_COLLECT;
            const int64_t now = openal ? openal->streamedFrames() : 0;
            if (now - before > most) most = now - before;
            before = now;
        }
        std::printf("%d frames of a run; at most %lld frames of sound decoded in one%s\n", frames,
                    static_cast<long long>(most), openal ? "" : " (no sound device)");
    }
    std::filesystem::remove_all(data);
    return 0;
}
