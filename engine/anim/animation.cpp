/*
 * Plays keyframe clips on a scene object. Play resolves a clip to an index and StartClip rewinds
 * it; after that the AnimationSystem calls Advance, which moves the time and has Apply write the
 * sampled tracks to the transform and the object's graphic. Clips are referred to by index, which
 * stays valid because clips are replaced or appended but not removed.
 */
#include "engine/anim/animation.h"

#include <cmath>

#include "engine/anim/animated_graphic.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void Animation::EngineAttach() {
    gameObject()->engine().animations().Register(this);
}

void Animation::EngineDetach() {
    gameObject()->engine().animations().Unregister(this);
}

int Animation::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animation::AddClip(AnimationClip clip) {
    int index = FindClip(clip.name);
    // Replacing in place keeps the index, so the default and current clip now mean the new data; a
    // clip that is playing carries on from the same time.
    if (index >= 0) {
        clips_[static_cast<size_t>(index)] = std::move(clip);
        return;
    }
    // Growing the vector can move the clips, so pointers from GetClip or currentClip should not be
    // kept across this call.
    clips_.push_back(std::move(clip));
    if (defaultClip_ < 0) defaultClip_ = static_cast<int>(clips_.size()) - 1;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    int index = FindClip(name);
    return index < 0 ? nullptr : &clips_[static_cast<size_t>(index)];
}

const std::string& Animation::defaultClipName() const {
    static const std::string kNone;
    return defaultClip_ < 0 ? kNone : clips_[static_cast<size_t>(defaultClip_)].name;
}

void Animation::SetDefaultClip(std::string_view name) {
    int index = FindClip(name);
    if (index < 0) {
        Log::Warning("animation clip not found: " + std::string(name) + " on " +
                     gameObject()->name());
        return;
    }
    defaultClip_ = index;
}

bool Animation::Play() {
    if (defaultClip_ < 0) {
        Log::Warning("animation has no clip to play on " + gameObject()->name());
        return false;
    }
    StartClip(defaultClip_);
    return true;
}

bool Animation::Play(std::string_view name) {
    int index = FindClip(name);
    if (index < 0) {
        Log::Warning("animation clip not found: " + std::string(name) + " on " +
                     gameObject()->name());
        return false;
    }
    StartClip(index);
    return true;
}

void Animation::StartClip(int index) {
    currentClip_ = index;
    time_ = 0.0f;
    playing_ = true;
    // Shows the first keys at once instead of leaving the old pose until the next step.
    Apply(clips_[static_cast<size_t>(index)], 0.0f);
}

void Animation::Stop() {
    playing_ = false;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && currentClip_ >= 0 && clips_[static_cast<size_t>(currentClip_)].name == name;
}

const AnimationClip* Animation::currentClip() const {
    return currentClip_ < 0 ? nullptr : &clips_[static_cast<size_t>(currentClip_)];
}

void Animation::Advance(float dt) {
    if (!playing_ || currentClip_ < 0) return;
    const AnimationClip& clip = clips_[static_cast<size_t>(currentClip_)];
    const float length = clip.Duration();
    time_ += dt;
    if (clip.loop && length > 0.0f) {
        // Keeps the overshoot so the loop does not drift: with length 1, a time of 0.95 plus 0.1
        // wraps to 0.05. A looping clip of zero length takes the other branch and stops, as there
        // is nothing to divide by.
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false;  // holds the last keys
    }
    Apply(clip, time_);
}

void Animation::Apply(const AnimationClip& clip, float time) {
    Transform* t = transform();
    if (!clip.localPosition.empty()) t->SetLocalPosition(SampleTrack(clip.localPosition, time));
    if (!clip.localScale.empty()) t->SetLocalScale(SampleTrack(clip.localScale, time));
    if (clip.alpha.empty() && clip.color.empty()) return;
    AnimatedGraphic* graphic = KeptGraphic();
    if (!graphic) return;
    // Colour goes first because it carries an alpha of its own; a separate alpha track then
    // overrides it.
    if (!clip.color.empty()) graphic->SetAnimatedColor(SampleTrack(clip.color, time));
    if (!clip.alpha.empty()) graphic->SetAnimatedAlpha(SampleTrack(clip.alpha, time));
}

AnimatedGraphic* Animation::KeptGraphic() {
    const uint64_t created = ObjectTable::CreatedCount();
    // A search that found nothing is kept too, so an object without a graphic is not scanned every
    // frame. A changed creation count forces a new scan, since the new component may be a graphic;
    // an emptied reference means the one found is gone and graphic_ must not be used.
    if (graphicKept_ && created == graphicCreatedCount_ && (!graphic_ || graphicComponent_))
        return graphic_;
    graphic_ = nullptr;
    graphicComponent_.reset();
    for (const auto& component : gameObject()->components()) {
        if (!component->IsAlive()) continue;
        if (auto* graphic = dynamic_cast<AnimatedGraphic*>(component.get())) {
            graphic_ = graphic;
            graphicComponent_ = component.get();
            break;
        }
    }
    graphicKept_ = true;
    graphicCreatedCount_ = created;
    return graphic_;
}

}  // namespace eng
