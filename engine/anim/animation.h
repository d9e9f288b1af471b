#pragma once
// The animation player component: a set of named clips (named states such as "change"
// and "down" are clips too), one playing at a time. Play() plays the default clip (the
// first added, unless set) from its start; Play(name) a named one. A clip that does not
// loop stops at its end and holds its last keys. Advanced by the AnimationSystem on game
// time while the component is enabled and its object active.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {

class AnimatedGraphic;

class Animation : public Component {
public:
    Animation() = default;

    // A clip of the same name is replaced. The first clip added becomes the default.
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(clips_.size()); }
    // The default clip's name; empty when there are no clips.
    const std::string& defaultClipName() const;
    // Unknown names log a warning and keep the current default.
    void SetDefaultClip(std::string_view name);

    // Plays the default clip from its start; a warning and false when there is none.
    bool Play();
    // Plays the named clip from its start; a warning and false when there is none.
    bool Play(std::string_view name);
    // Stops where it is; the values stay as they are.
    void Stop();

    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;
    // The playing (or last played) clip; null when none was played.
    const AnimationClip* currentClip() const;
    float time() const { return time_; }

protected:
    void EngineAttach() override;
    void EngineDetach() override;

private:
    friend class AnimationSystem;

    int FindClip(std::string_view name) const;
    void StartClip(int index);
    void Advance(float dt);
    void Apply(const AnimationClip& clip, float time);
    // The first live AnimatedGraphic on this object, looked up again only after a component
    // has been created or the one found has been destroyed.
    AnimatedGraphic* KeptGraphic();

    std::vector<AnimationClip> clips_;
    AnimatedGraphic* graphic_ = nullptr;
    Ref<Component> graphicComponent_;  // the component that is graphic_
    uint64_t graphicCreatedCount_ = 0;
    bool graphicKept_ = false;
    int defaultClip_ = -1;
    int currentClip_ = -1;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace eng
