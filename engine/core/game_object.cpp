/*
 * Keeps activity consistent down the object tree and the engine's list of root objects in step
 * with parenting. SetActive and OnParentChanged both end in RefreshActiveInHierarchy, which
 * combines the object's own flag with its parent's stored result and reaches the children only
 * when that combination flips. Attaching, activating and deactivating components is handed to the
 * Engine.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace eng {

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++engine_->context().layerVersion;
}

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Only the root's flag counts, so an object moved under another root takes on that root's answer.
bool GameObject::survivesSceneLoads() const {
    return const_cast<GameObject*>(this)->transform_.root()->gameObject()->surviveLoads_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    engine_->AttachComponent(this, std::move(component));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.parent();
    if (parent) {
        // The new parent must already be in place here. An object losing its parent while being
        // destroyed is not listed as a root again.
        engine_->RemoveRoot(this);
    } else if (IsAlive()) {
        engine_->roots_.push_back(this);
    }
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    // Stored before the children are visited, because they read it as their parent's state.
    activeInHierarchy_ = now;
    for (const auto& c : components_) c->SetBlocker(Component::kOwnerInactive, !now);
    if (now)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    // Indexing with a fresh size() tolerates components_ growing during the loop, which would
    // invalidate a range-for.
    for (size_t i = 0; i < components_.size(); ++i)
        engine_->ActivateComponent(components_[i].get());
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::Deactivate() {
    for (size_t i = 0; i < components_.size(); ++i)
        engine_->DeactivateComponent(components_[i].get());
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject()->RefreshActiveInHierarchy();
}

int GameObject::RootIndex() const {
    auto& roots = engine_->roots_;
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetRootIndex(int index) {
    auto& roots = engine_->roots_;
    // Removal comes first, so the index counts the other roots: with A, B, C, moving A to 1 gives
    // B, A, C.
    std::erase(roots, this);
    if (index < 0) index = 0;
    if (index > static_cast<int>(roots.size())) index = static_cast<int>(roots.size());
    roots.insert(roots.begin() + index, this);
}

}  // namespace eng
