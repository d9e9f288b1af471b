/*
 * Turns the sound lines of a simulator trace into one mono track. ReadSoundCalls makes the list of
 * calls, BusiestSecond can choose a window from it, and RenderSounds steps from time zero to the
 * window's end, fetching samples through a function such as the one AssetClips returns. The calls
 * must be in time order, since nothing here sorts them. AssetClips and MixdownOptions need the
 * same rate, because samples are indexed by time times that rate.
 */
#include "apps/sim/sound_mixdown.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/assets/audio_stream.h"
#include "engine/core/log.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_mix.h"

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::sim {

// Appends to `out` without clearing it; on failure the calls read before the bad line stay there.
bool ReadSoundCalls(std::istream& trace, std::vector<SoundCall>& out, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(trace, line)) {
        ++number;
        if (line.empty()) continue;
        // Cheap test first: most lines are not sound lines.
        if (line.find("\"sound\"") == std::string::npos) continue;
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_object()) {
            error = "line " + std::to_string(number) + " is no JSON object";
            return false;
        }
        if (json.value("kind", "") != "sound") continue;
        SoundCall call;
        call.t = json.value("t", 0.0);
        call.music = json.value("op", "") == "music";
        call.path = json.value("path", "");
        out.push_back(std::move(call));
    }
    return true;
}

// Slides a window over the effect starts: j only moves forward, and j - i counts the starts from i
// to just under one second later. Starts at 0, 0.5, 0.9 and 1.2 give three for i = 0 and three for
// i = 1; the strict comparison keeps the earlier, 0.
double BusiestSecond(const std::vector<SoundCall>& calls) {
    std::vector<double> starts;
    for (const SoundCall& c : calls)
        if (!c.music) starts.push_back(c.t);
    double best = 0.0;
    size_t bestCount = 0;
    size_t j = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        while (j < starts.size() && starts[j] < starts[i] + 1.0) ++j;
        if (j - i > bestCount) {
            bestCount = j - i;
            best = starts[i];
        }
    }
    return best;
}

namespace {

// A clip being played. `clip` is borrowed from the ClipSamples function and must stay valid until
// the render ends; a negative `fadeStart` means no fade.
struct Voice {
    const std::vector<float>* clip;
    double start;  // seconds of the trace
    bool music;
    double fadeStart = -1.0;  // a music track cross-fading: when the fade began
    bool fadingOut = false;
    std::string path;
};

// Linear, as the manager's two-second music fade.
float FadeShare(const Voice& v, double now) {
    if (v.fadeStart < 0.0) return 1.0f;
    // Half a second into the two-second fade the new track plays at 0.25 and the old one at 0.75.
    // The clamp keeps the old track at full volume for samples just before the fade's start.
    const double share =
        std::clamp((now - v.fadeStart) / AudioManager::kMusicFadeSeconds, 0.0, 1.0);
    return static_cast<float>(v.fadingOut ? 1.0 - share : share);
}

}  // namespace

Mixdown RenderSounds(const std::vector<SoundCall>& calls, const ClipSamples& clips,
                     const MixdownOptions& options) {
    Mixdown out;
    const double rate = options.rate;
    const double end = options.from + options.seconds;
    out.samples.assign(static_cast<size_t>(std::max(0.0, options.seconds) * rate), 0.0f);
    std::vector<Voice> voices;
    float duck = 1.0f;
    size_t next = 0;
    bool heardMusic = false;
    // The whole trace up to the window is stepped too, so that the music's position, the
    // ducking and the voices ringing into the window are the game's.
    const double dt = options.frameSeconds;
    for (double now = 0.0; now < end; now += dt) {
        const double frameEnd = now + dt;
        while (next < calls.size() && calls[next].t < frameEnd) {
            const SoundCall& call = calls[next++];
            const std::vector<float>* clip = clips(call.path);
            // Skipped before the music branch, so an unreadable track does not fade out the one
            // playing. An empty clip would also make the music loop's modulo divide by zero.
            if (!clip || clip->empty()) continue;
            if (call.music) {
                // The first track starts at full volume, later ones cross-fade.
                for (Voice& v : voices)
                    if (v.music && !v.fadingOut) {
                        v.fadingOut = true;
                        v.fadeStart = call.t;
                    }
                Voice v{clip, call.t, true, heardMusic ? call.t : -1.0, false, call.path};
                voices.push_back(std::move(v));
                heardMusic = true;
                continue;
            }
            int same = 0;
            for (const Voice& v : voices) same += !v.music && v.path == call.path;
            // Voices are appended in start order and erasing keeps that order, so the first match
            // is the oldest.
            if (same >= sound_mix::kVoicesPerClip)
                voices.erase(std::find_if(voices.begin(), voices.end(), [&](const Voice& v) {
                    return !v.music && v.path == call.path;
                }));
            voices.push_back(Voice{clip, call.t, false, -1.0, false, call.path});
        }
        // Ended voices leave: effects at their clip's end, music once faded out.
        std::erase_if(voices, [&](const Voice& v) {
            if (v.music) return v.fadingOut && now >= v.fadeStart + AudioManager::kMusicFadeSeconds;
            return now >= v.start + static_cast<double>(v.clip->size()) / rate;
        });
        int effects = 0;
        // Voices starting within the frame count from its start: the game starts them all at
        // the frame's moment.
        for (const Voice& v : voices) effects += !v.music && v.start < frameEnd;
        out.maxVoices = std::max(out.maxVoices, effects);
        duck = sound_mix::StepDuck(duck, effects > 0, static_cast<float>(dt));
        const float effectGain = sound_mix::kEffectGain * sound_mix::EffectBus(effects);
        if (frameEnd <= options.from) continue;
        // Both bounds are cut to whole samples the same way, and one frame's end is the next one's
        // start, so frames join without gap or overlap. With `from` at 0, 22050 Hz and 1/120 s
        // frames (183.75 samples), the first covers 0 to 182 and the second 183 to 366.
        const auto first = static_cast<size_t>(std::max(0.0, (now - options.from) * rate));
        const auto last =
            std::min(out.samples.size(),
                     static_cast<size_t>(std::max(0.0, (frameEnd - options.from) * rate)));
        for (size_t i = first; i < last; ++i) {
            const double t = options.from + static_cast<double>(i) / rate;
            float sum = 0.0f;
            for (const Voice& v : voices) {
                // A voice that starts within the frame is silent until its own moment; this also
                // keeps the offset below from going negative.
                if (t < v.start) continue;
                auto k = static_cast<size_t>((t - v.start) * rate);
                if (v.music) {
                    // Music loops: 5 s into a 44100-sample track at 22050 Hz, k is 110250 and
                    // wraps to 22050, the track's middle.
                    k %= v.clip->size();
                    sum += (*v.clip)[k] * sound_mix::kMusicGain * duck * FadeShare(v, t);
                } else if (k < v.clip->size()) {
                    sum += (*v.clip)[k] * effectGain;
                }
            }
            out.samples[i] = sum;
            out.peak = std::max(out.peak, std::abs(sum));
        }
    }
    return out;
}

ClipSamples AssetClips(std::string assetsDir, int rate) {
    if (assetsDir.empty()) assetsDir = SPINHOLE_ASSETS_DIR;
    // Shared by copies of the returned function. Map entries stay in place as others are added, so
    // pointers handed out remain valid while a copy lives.
    auto cache = std::make_shared<std::map<std::string, std::vector<float>>>();
    return [assetsDir = std::move(assetsDir), rate,
            cache](const std::string& path) -> const std::vector<float>* {
        if (auto it = cache->find(path); it != cache->end())
            return it->second.empty() ? nullptr : &it->second;
        // The empty entry goes in before the file is opened, so a failed clip is remembered: later
        // calls return null without another try or warning.
        std::vector<float>& samples = (*cache)[path];
        eng::AudioClipData data;
        const std::string file = assetsDir + "/Audio/" + path + ".ogg";
        if (!eng::OpenAudioFile(file, data)) {
            eng::Log::Warning("sound mixdown: cannot read " + file + ": left out");
            return nullptr;
        }
        const std::vector<int16_t> pcm = eng::DecodeAllSamples(data);
        const int channels = std::max(1, data.channels);
        const size_t frames = pcm.size() / static_cast<size_t>(channels);
        // To the mixdown's rate, nearest sample, the channels averaged.
        const double step = static_cast<double>(data.sampleRate) / rate;
        const auto n = static_cast<size_t>(static_cast<double>(frames) / step);
        samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t src =
                std::min(frames - 1, static_cast<size_t>(static_cast<double>(i) * step));
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += pcm[src * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            samples[i] = sum / static_cast<float>(channels);
        }
        return samples.empty() ? nullptr : &samples;
    };
}

// A peak of 0.5 gives about -6.02, and a mix that sums above 1 gives a positive value.
double PeakDbfs(float peak) {
    if (peak <= 0.0f) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(static_cast<double>(peak));
}

}  // namespace spinhole::sim
