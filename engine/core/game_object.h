#pragma once
// A scene object: name, tag, physics layer, own active flag, a transform and components.
// Objects are created and destroyed through the Engine, which owns them.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

class GameObject final : public Object {
public:
    GameObject(Engine* engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // A number that changes whenever any object's layer changes (in the running engine).
    static uint64_t layerVersion() {
        const EngineContext* context = EngineContext::Current();
        return context ? context->layerVersion : 0;
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The scene this object belongs to (by load serial); see SceneManager.
    int sceneSerial() const { return sceneSerial_; }
    bool survivesSceneLoads() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move into Attach leaves `component` empty.
        T* raw = component.get();
        // The concrete type is known only here; Attach takes a plain Component pointer, so these
        // flags are set before it.
        component->runsUpdate_ = kHasOwnUpdate<T>;
        component->runsLateUpdate_ = kHasOwnLateUpdate<T>;
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // T may be a base class of the component, and the first match in components_ order wins.
        // IsAlive is called through T, so T must offer it.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    // Appends without clearing `out`, which lets GetComponentsInChildren collect a whole subtree
    // in one vector.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
    }
    // Self first, then the children depth first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Stopping here loses nothing: below an inactive object every descendant is inactive in
        // the hierarchy too.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject* go = t->gameObject();
            // Goes on upwards instead of giving up, because an object that is switched off itself
            // can still have active ancestors.
            if (!includeInactive && !go->activeInHierarchy_) continue;
            if (auto* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    void Activate();
    void Deactivate();
    int RootIndex() const;
    void SetRootIndex(int index);

    // What the per-frame passes read (layer, activity, the transform) comes first, close
    // together; the names last.
    Engine* engine_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's activeInHierarchy_. Changing activeSelf_ or
    // the parent without RefreshActiveInHierarchy would leave it stale for the whole subtree.
    bool activeInHierarchy_ = true;
    bool surviveLoads_ = false;  // meaningful on roots
    int sceneSerial_ = 0;
    size_t storeIndex_ = 0;  // place in the engine's object list
    Transform transform_;
    // Members are destroyed in reverse order, so components still held here go before transform_
    // does.
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
};

// These Component templates are defined here because their bodies need the complete GameObject
// type.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace eng
