// sound_mixdown: renders a trace's `sound` lines into a mono 16-bit WAV file with the game's
// gains, ducking and voice limit, and prints the mix's peak.
//
//   sound_mixdown --trace run.jsonl --out mix.wav [--from S] [--seconds N] [--busiest]
//                 [--assets DIR]
//
// --busiest renders the one-second window with the most effect starts (--seconds widens it
// around that second's start). Exit 1 when the peak is above -1 dBFS, 2 on bad input.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "apps/sim/sound_mixdown.h"
#include "game/audio/sound_mix.h"

namespace {

void Put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xffff));
    Put16(f, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate * 2));
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (float s : samples) {
        // A mix above full scale is written clipped, as a speaker would play it.
        const float v = std::fmax(-1.0f, std::fmin(1.0f, s));
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
    }
    return static_cast<bool>(f);
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "sound_mixdown: %s\nusage: sound_mixdown --trace FILE --out FILE.wav [--from S] "
                 "[--seconds N] [--busiest] [--assets DIR]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tracePath, outPath, assets;  // empty: the build's assets
    spinhole::sim::MixdownOptions options;
    options.seconds = 60.0;
    bool busiest = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        try {
            if (arg == "--trace" && hasValue)
                tracePath = argv[++i];
            else if (arg == "--out" && hasValue)
                outPath = argv[++i];
            else if (arg == "--assets" && hasValue)
                assets = argv[++i];
            else if (arg == "--from" && hasValue)
                options.from = std::stod(argv[++i]);
            else if (arg == "--seconds" && hasValue)
                options.seconds = std::stod(argv[++i]);
            else if (arg == "--busiest")
                busiest = true;
            else
                return Usage(("unknown or incomplete option " + arg).c_str());
        } catch (const std::exception&) {
            return Usage(("not a number after " + arg).c_str());
        }
    }
    if (tracePath.empty() || outPath.empty()) return Usage("--trace and --out are needed");
    if (!(options.seconds > 0.0 && options.seconds <= 3600.0) || !(options.from >= 0.0))
        return Usage("--seconds must be 0..3600 and --from at least 0");
    std::ifstream trace(tracePath);
    if (!trace) return Usage(("cannot read " + tracePath).c_str());
    std::vector<spinhole::sim::SoundCall> calls;
    std::string error;
    if (!spinhole::sim::ReadSoundCalls(trace, calls, error))
        return Usage((tracePath + ": " + error).c_str());
    if (busiest) {
        options.from = spinhole::sim::BusiestSecond(calls);
        if (options.seconds == 60.0) options.seconds = 1.0;
    }
    const auto mix = spinhole::sim::RenderSounds(
        calls, spinhole::sim::AssetClips(assets, options.rate), options);
    if (!WriteWav(outPath, mix.samples, options.rate))
        return Usage(("cannot write " + outPath).c_str());
    const double db = spinhole::sim::PeakDbfs(mix.peak);
    std::printf("%s: %.2f s from %.3f s, peak %.2f dBFS, at most %d effect voices\n",
                outPath.c_str(), options.seconds, options.from, db, mix.maxVoices);
    return mix.peak <= spinhole::sound_mix::kPeakCeiling ? 0 : 1;
}
