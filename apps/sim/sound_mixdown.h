#pragma once
// Renders a trace's `sound` lines into one mono track with the game's mixing rules
// (game/audio/sound_mix.h): the music and effect gains, the music ducking while effects
// play, the per-clip voice limit with the oldest voice stopped, and the two-second
// cross-fade between music tracks. Used by tools/sound_mixdown and by the mixer's tests.

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace spinhole::sim {

// One `sound` line: when, whether it is a music track, and the clip's path ("VFX/Click").
struct SoundCall {
    double t = 0.0;
    bool music = false;
    std::string path;
};

// The `sound` lines of a JSON Lines trace, in order; other lines are skipped. False, with
// `error`, when a line is no JSON object.
bool ReadSoundCalls(std::istream& trace, std::vector<SoundCall>& out, std::string& error);

// The start of the one-second window holding the most effect starts (the earliest such).
double BusiestSecond(const std::vector<SoundCall>& calls);

// A clip's samples at the mixdown's rate, -1..1; null when the clip is unknown (it is then
// left out of the mix).
using ClipSamples = std::function<const std::vector<float>*(const std::string& path)>;

struct MixdownOptions {
    double from = 0.0;     // seconds of the trace's time
    double seconds = 1.0;  // length rendered
    int rate = 22050;
    double frameSeconds = 1.0 / 120;  // the step at which the ducking moves, as in the game
};

struct Mixdown {
    std::vector<float> samples;
    float peak = 0.0f;  // largest magnitude of the summed mix
    int maxVoices = 0;  // most effect voices sounding at once
};

Mixdown RenderSounds(const std::vector<SoundCall>& calls, const ClipSamples& clips,
                     const MixdownOptions& options);

// The clips of an assets folder ("Audio/<path>.ogg"; empty: the build's), decoded on first
// use and kept.
ClipSamples AssetClips(std::string assetsDir, int rate);

// Peak in dBFS (-inf for silence).
double PeakDbfs(float peak);

}  // namespace spinhole::sim
