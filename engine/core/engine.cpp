/*
 * Runs one game world: it owns the scene objects and the subsystems and advances them through
 * Frame. A new component enters through AttachComponent, wakes at once or when the outermost
 * ConstructionScope closes, and is started by RunStarts before the update walks reach it.
 * Destruction has two stages: Destroy marks and queues, then EndOfFrameCleanUp runs the hooks and
 * frees the memory last. The walk lists hold raw pointers, with nulls in place of destroyed
 * components until they are compacted.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/anim/animation_system.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render_world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace eng {

EngineOptions::EngineOptions() = default;
EngineOptions::~EngineOptions() = default;
EngineOptions::EngineOptions(EngineOptions&&) noexcept = default;
EngineOptions& EngineOptions::operator=(EngineOptions&&) noexcept = default;

Engine& Engine::Get() {
    EngineContext* context = EngineContext::Current();
    if (!context) {
        Log::Error("no engine is running");
        std::abort();
    }
    return context->engine();
}

Engine::Engine(EngineOptions options)
    : context_(*this), dataDir_(options.dataDir), settings_(options.dataDir) {
    assert(!context_.previous_ && "one engine per thread at a time");
    Random::Seed(options.seed);
    scenes_ = std::make_unique<SceneManager>(*this);
    assets_ = std::make_unique<Assets>(options.assetsDir);
    physics_ = std::make_unique<Physics>();
    tweens_ = std::make_unique<TweenSystem>();
    animations_ = std::make_unique<AnimationSystem>();
    audio_ = std::make_unique<AudioSystem>(std::move(options.audioBackend));
    input_ = std::make_unique<Input>(options.screenWidth, options.screenHeight);
    ui_ = std::make_unique<UISystem>();
    render_ = std::make_unique<RenderWorld>();
}

Engine::~Engine() {
    // Comes first because the components' last hooks still call into the subsystems: an
    // AudioSource, for one, frees its voice and unregisters here.
    DestroyAll();
    tweens_->Clear();
    scheduler_.Clear();
    // The context stays the thread's current one until the members are gone (assets are
    // objects too), and is destroyed last.
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = object.get();
    raw->sceneSerial_ = sceneSerial_;
    // storeIndex_ must equal the object's position in objects_: DestroyNow removes by it without a
    // search, and FlushDestroys uses it to tell whether an object is still stored.
    raw->storeIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
        // A child belongs to its parent's scene, which need not be the one current now.
        raw->sceneSerial_ = parent->gameObject()->sceneSerial_;
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

GameObject* Engine::Instantiate(const Template& source, Transform* parent) {
    // Holds back every Awake until the whole tree is built, so a component can find its siblings
    // and children when it wakes.
    ConstructionScope scope(*this);
    GameObject* root = CreateGameObject(source.rootName(), parent);
    source.Build(*root);
    return root;
}

Engine::ConstructionScope::ConstructionScope(Engine& engine) : engine_(engine) {
    ++engine_.constructionDepth_;
}

Engine::ConstructionScope::~ConstructionScope() {
    // Only the outermost scope wakes anything: a nested Instantiate brings the depth from 2 to 1
    // and returns here.
    if (--engine_.constructionDepth_ > 0) return;
    // Wake in creation order; a component woken here may create more (they join the list).
    for (size_t i = 0; i < engine_.pendingWake_.size(); ++i)
        engine_.WakeComponent(engine_.pendingWake_[i]);
    // An Instantiate inside an Awake may already have walked and cleared this list; the loop above
    // reads the size anew each turn and then ends.
    engine_.pendingWake_.clear();
}

void Engine::AttachComponent(GameObject* owner, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = owner;
    c->transform_ = owner->transform();
    c->SetBlocker(Component::kOwnerInactive, !owner->activeInHierarchy());
    c->SetBlocker(Component::kDisabled, !c->enabled_);
    owner->components_.push_back(std::move(component));
    if (c->runsUpdate_) updaters_.push_back(c);
    if (c->runsLateUpdate_) lateUpdaters_.push_back(c);
    pendingStart_.push_back(c);
    // Before waking, so that Awake can already use the system: AudioSource::Play does nothing
    // until it is attached.
    c->EngineAttach();
    if (constructionDepth_ > 0)
        pendingWake_.push_back(c);
    else
        WakeComponent(c);
}

void Engine::WakeComponent(Component* c) {
    if (!c->IsAlive() || c->awoken_ || !c->owner_->activeInHierarchy()) return;
    // Set before the hook runs: if Awake instantiates something, the inner scope walks
    // pendingWake_ from its start and must skip this component.
    c->awoken_ = true;
    c->Awake();
    // Asked again because Awake itself may have destroyed, disabled or deactivated the component.
    if (c->IsAlive() && c->enabled_ && c->owner_->activeInHierarchy()) c->CallOnEnable();
}

void Engine::ActivateComponent(Component* c) {
    if (!c->IsAlive()) return;
    c->EngineSwitchedOn();
    if (!c->awoken_) {
        if (constructionDepth_ == 0) WakeComponent(c);  // else it waits in pendingWake_
        return;
    }
    if (c->enabled_) c->CallOnEnable();
}

void Engine::DeactivateComponent(Component* c) {
    c->CallOnDisable();
    scheduler_.StopAll(c->id());
}

void Engine::Destroy(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    RequestDestroy(object);
    // Only the top object is queued; DestroyNow reaches its descendants. A child queued earlier in
    // the frame may thus be gone by its turn, which FlushDestroys checks.
    pendingDestroy_.push_back(object);
}

void Engine::RequestDestroy(GameObject* object) {
    object->MarkDestroyRequested();
    for (auto& c : object->components_) c->MarkDestroyRequested();
    for (Transform* child : object->transform_.children_) RequestDestroy(child->gameObject());
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    component->MarkDestroyRequested();
    pendingComponentDestroy_.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The flag goes on the root of the tree, so passing a child keeps the whole tree it hangs in.
    object->transform_.root()->gameObject()->surviveLoads_ = true;
}

// Scans in storage order, which DestroyNow disturbs by filling gaps from the end; among objects of
// the same name the one found need not be the oldest.
GameObject* Engine::Find(std::string_view name) const {
    for (auto& object : objects_)
        if (object->IsAlive() && object->activeInHierarchy() && object->name() == name)
            return object.get();
    return nullptr;
}

void Engine::DestroyComponentNow(Component* c) {
    c->CallOnDisable();
    // A component that never woke gets no OnDestroy. The scheduler forgets it only after the
    // hooks, and the system is detached last, so that both hooks can still use it.
    if (c->awoken_) c->OnDestroy();
    scheduler_.ForgetOwner(c->id());
    c->EngineDetach();
    // Nulled rather than erased, so positions in the list do not shift; CompactComponents closes
    // the holes at the end of the frame.
    if (c->runsUpdate_)
        std::replace(updaters_.begin(), updaters_.end(), c, static_cast<Component*>(nullptr));
    if (c->runsLateUpdate_)
        std::replace(lateUpdaters_.begin(), lateUpdaters_.end(), c,
                     static_cast<Component*>(nullptr));
    if (startingWalk_)  // RunStarts is walking the list: leave the place for it to drop
        std::replace(pendingStart_.begin(), pendingStart_.end(), c,
                     static_cast<Component*>(nullptr));
    else
        std::erase(pendingStart_, c);
    componentsHaveHoles_ = true;
}

void Engine::DestroyNow(GameObject* object) {
    // Components first (parent before children), then the subtree, then the object itself.
    for (size_t i = 0; i < object->components_.size(); ++i)
        DestroyComponentNow(object->components_[i].get());
    // Each child detaches itself from this list in its own DestroyNow, which is what ends the
    // loop.
    while (!object->transform_.children_.empty()) {
        Transform* child = object->transform_.children_.back();
        // A child attached after RequestDestroy went through the tree has not been marked yet.
        child->gameObject()->MarkDestroyRequested();
        DestroyNow(child->gameObject());
    }
    object->transform_.DetachFromParent();
    RemoveRoot(object);
    // Move out of the object list into the graveyard; memory goes at the end of the frame.
    size_t index = object->storeIndex_;
    // The last object fills the gap: removing index 1 of 5 moves the object at 4 to 1 and updates
    // its storeIndex_. The last one itself is simply popped.
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
    graveyard_.push_back(std::move(owned));
}

void Engine::RemoveRoot(GameObject* object) {
    std::erase(roots_, object);
}

void Engine::FlushDestroys() {
    // Destroy requests made by OnDestroy hooks join the same flush. The batches swap with
    // reused scratch lists so that a frame that destroys something allocates nothing.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(pendingDestroy_);
        // An object may have gone with its parent earlier in the flush. Its storeIndex_ is then
        // stale but still readable, since the graveyard keeps the memory, and the slot it names
        // holds another object or lies past the end.
        for (GameObject* object : destroyBatch_)
            if (object->storeIndex_ < objects_.size() &&
                objects_[object->storeIndex_].get() == object)
                DestroyNow(object);
        componentBatch_.clear();
        componentBatch_.swap(pendingComponentDestroy_);
        for (Component* c : componentBatch_) {
            GameObject* owner = c->owner_;
            if (owner->storeIndex_ >= objects_.size() ||
                objects_[owner->storeIndex_].get() != owner)
                continue;  // went with its object
            DestroyComponentNow(c);
            for (auto& owned : owner->components_)
                if (owned.get() == c) {
                    // Kept until the end of the frame, so a pointer to the component stays valid
                    // through the rest of the flush.
                    componentGraveyard_.push_back(std::move(owned));
                    break;
                }
            std::erase_if(owner->components_, [](const auto& p) { return !p; });
        }
    }
}

void Engine::DestroyAll() {
    for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(root);
    EndOfFrameCleanUp();
}

void Engine::EndOfFrameCleanUp() {
    // Must finish before the graveyards are cleared, because its checks read objects that are
    // already destroyed.
    FlushDestroys();
    graveyard_.clear();
    componentGraveyard_.clear();
    CompactComponents();
}

void Engine::CompactComponents() {
    if (!componentsHaveHoles_) return;
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
    componentsHaveHoles_ = false;
}

void Engine::RunStarts() {
    // Components become due for Start once awake, enabled and active; others keep waiting,
    // in their order. Those due leave in one compaction, so that a level's worth of new
    // components starts in linear time; a component added by a Start joins the end and is
    // looked at in the same walk. A component destroyed meanwhile leaves a null (see
    // DestroyComponentNow), dropped here.
    startingWalk_ = true;
    // Components still waiting are packed to the front: from A, B, C with only B disabled, A and C
    // start and the list ends as B alone, with `kept` at 1.
    size_t kept = 0;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // isActiveAndEnabled ignores the kNotStarted bit, so it can be true before Start;
        // updatesNow cannot.
        if (c->awoken_ && c->isActiveAndEnabled()) {
            pendingStart_[i] = nullptr;
            c->started_ = true;
            c->SetBlocker(Component::kNotStarted, false);
            c->Start();
        } else {
            // Null first, then store: while nothing has left the list, `kept` equals `i` and both
            // lines write the same slot.
            pendingStart_[i] = nullptr;
            pendingStart_[kept++] = c;
        }
    }
    pendingStart_.resize(kept);
    startingWalk_ = false;
}

template <bool kLate>
void Engine::RunUpdates() {
    // Components added during the walk wait for the next frame.
    const std::vector<Component*>& list = kLate ? lateUpdaters_ : updaters_;
    const size_t count = list.size();
    // Walks by index because a hook may add components and make the vector reallocate.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        // Skips holes and whatever is not started yet, so a component created in an Update gets no
        // LateUpdate in the same frame.
        if (!c || !c->updatesNow()) continue;
        if constexpr (kLate)
            c->LateUpdate();
        else
            c->Update();
    }
}

void Engine::Frame(float dt) {
    context_.time.unscaledDeltaTime = dt;
    // At a timeScale of 0.5, a dt of 0.02 moves game time by 0.01 and real time by 0.02; at 0 game
    // time stands still.
    context_.time.deltaTime = dt * context_.time.timeScale;
    context_.time.time += context_.time.deltaTime;
    context_.time.realtimeSinceStartup += dt;
    ++context_.time.frameCount;

    scenes_->CompletePendingLoad();
    assets_->CompletePendingLoads();
    // Starts what the finished loads brought in before input, UI events and physics reach it.
    RunStarts();
    input_->BeginFrame();
    ui_->ProcessPointerEvents(*input_);
    physics_->Step();
    // A second pass for components made by UI events or the physics step, so that they get their
    // first Update in this frame.
    RunStarts();
    RunUpdates<false>();
    scheduler_.RunDueCalls(context_.time.time);
    scheduler_.RunRoutines(context_.time.time, context_.time.frameCount);
    tweens_->Step(context_.time.deltaTime);
    animations_->Step(context_.time.deltaTime);
    audio_->Step(context_.time.deltaTime);
    // Runs after tweens, animations and audio, so LateUpdate sees this frame's results of all
    // three.
    RunUpdates<true>();
    EndOfFrameCleanUp();
    input_->EndFrame();
}

}  // namespace eng
