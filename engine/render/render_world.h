#pragma once
// What there is to draw: every mesh renderer, sprite, world text, trail, particle system
// and camera, registered when the component is added and removed when it is destroyed.
// The lists hold components whatever their state, in creation order; the backend skips
// those whose isDrawn() (cameras: isActiveAndEnabled()) is false. Iterating allocates
// nothing. The render world has no step of its own: trails and particle systems advance
// in their LateUpdate.

#include <algorithm>
#include <vector>

namespace eng {

class Camera;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
class WorldText;

template <class T>
class RenderList {
public:
    const std::vector<T*>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) { std::erase(items_, item); }

private:
    std::vector<T*> items_;
};

class RenderWorld {
public:
    RenderList<MeshRenderer>& meshRenderers() { return meshRenderers_; }
    RenderList<SpriteRenderer>& sprites() { return sprites_; }
    RenderList<WorldText>& worldTexts() { return worldTexts_; }
    RenderList<TrailRenderer>& trails() { return trails_; }
    RenderList<ParticleSystem>& particleSystems() { return particleSystems_; }
    RenderList<Camera>& cameras() { return cameras_; }
    const RenderList<MeshRenderer>& meshRenderers() const { return meshRenderers_; }
    const RenderList<SpriteRenderer>& sprites() const { return sprites_; }
    const RenderList<WorldText>& worldTexts() const { return worldTexts_; }
    const RenderList<TrailRenderer>& trails() const { return trails_; }
    const RenderList<ParticleSystem>& particleSystems() const { return particleSystems_; }
    const RenderList<Camera>& cameras() const { return cameras_; }

private:
    RenderList<MeshRenderer> meshRenderers_;
    RenderList<SpriteRenderer> sprites_;
    RenderList<WorldText> worldTexts_;
    RenderList<TrailRenderer> trails_;
    RenderList<ParticleSystem> particleSystems_;
    RenderList<Camera> cameras_;
};

}  // namespace eng
