#pragma once
// The engine: owns every scene object and the systems, and runs the frame.
//
// Frame order (Engine::Frame):
//   1. a scene load requested without blocking completes; async asset loads complete
//   2. pending Start hooks
//   3. input: device events are applied, pointer events reach the UI elements
//   4. trigger entries are found and delivered
//   5. pending Start hooks of components created since 2, then Update
//   6. due delayed calls
//   7. timed routines
//   8. tweens, animations, audio sources
//   9. LateUpdate
//  10. end-of-frame destruction
// Drawing (window builds) follows the frame.
//
// One engine runs per thread at a time (several threads may each run one); Engine::Get()
// reaches the thread's engine from static facades (Time, Random, PlayerPrefs, ...), through
// its context (engine_context.h).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_context.h"
#include "engine/core/game_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"

namespace eng {

class Assets;
class AnimationSystem;
class AudioSystem;
class Input;
class Physics;
class RenderWorld;
class SceneManager;
class Template;
class TweenSystem;
class UISystem;
class AudioBackend;

struct EngineOptions {
    std::string assetsDir;  // packaged assets root; empty: only registered assets
    std::string dataDir;    // save files and settings; empty: nothing is persisted
    uint64_t seed = 1;      // the shared random source's seed
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::unique_ptr<AudioBackend> audioBackend;  // null: the silent headless backend

    EngineOptions();
    ~EngineOptions();
    EngineOptions(EngineOptions&&) noexcept;
    EngineOptions& operator=(EngineOptions&&) noexcept;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current() {
        EngineContext* context = EngineContext::Current();
        return context ? &context->engine() : nullptr;
    }

    // Systems.
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    Assets& assets() { return *assets_; }
    Physics& physics() { return *physics_; }
    TweenSystem& tweens() { return *tweens_; }
    AnimationSystem& animations() { return *animations_; }
    AudioSystem& audio() { return *audio_; }
    Input& input() { return *input_; }
    UISystem& ui() { return *ui_; }
    RenderWorld& render() { return *render_; }
    Settings& settings() { return settings_; }
    TimeState& time() { return context_.time; }
    EngineContext& context() { return context_; }
    const std::string& dataDir() const { return dataDir_; }
    // Without a data folder nothing reaches the disk: save files live here, by name, for
    // the engine's life (tests and throwaway runs).
    std::map<std::string, std::string, std::less<>>& memoryFiles() { return memoryFiles_; }
    // Save files left alone for the engine's life (the game's run): they exist but could not
    // be read, or something that is not a file stands in their place.
    std::set<std::string, std::less<>>& untouchableFiles() { return untouchableFiles_; }

    // Objects.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // A fresh object tree from a template, under `parent`, with the template's local placement.
    GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
    // Destruction is carried out at the end of the frame; handles read "destroyed" at once.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    // The first active object with that name, or nullptr.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (auto& object : objects_) {
            if (!object->IsAlive() || !object->activeInHierarchy()) continue;
            if (auto* c = object->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // While a construction scope is open, Awake and OnEnable wait, so that a whole tree
    // (a template or a scene) exists before any of its components wakes.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Engine& engine);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Engine& engine_;
    };

    // One frame of `dt` seconds (game time is dt times the time scale).
    void Frame(float dt);
    // Destroys every object (scene loads do this for the non-surviving ones).
    void DestroyAll();

    // Used by scene loading: destroy now what is waiting, callbacks included.
    void FlushDestroys();
    int currentSceneSerial() const { return sceneSerial_; }
    void BeginSceneSerial() { ++sceneSerial_; }

private:
    friend class GameObject;
    friend class Component;

    void AttachComponent(GameObject* owner, std::unique_ptr<Component> component);
    void WakeComponent(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RunStarts();
    template <bool kLate>
    void RunUpdates();
    void RequestDestroy(GameObject* object);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void RemoveRoot(GameObject* object);
    void CompactComponents();
    // Destruction hooks of what was destroyed, then the memory of it.
    void EndOfFrameCleanUp();

    // First: made before and destroyed after everything that holds objects.
    EngineContext context_;
    std::string dataDir_;
    std::map<std::string, std::string, std::less<>> memoryFiles_;
    std::set<std::string, std::less<>> untouchableFiles_;
    Settings settings_;
    Scheduler scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<AnimationSystem> animations_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<RenderWorld> render_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // The components with an Update, and those with a LateUpdate, in creation order; null
    // where destroyed.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool componentsHaveHoles_ = false;
    std::vector<Component*> pendingStart_;
    bool startingWalk_ = false;  // RunStarts is walking pendingStart_
    std::vector<Component*> pendingWake_;
    int constructionDepth_ = 0;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<GameObject*> destroyBatch_;
    std::vector<Component*> componentBatch_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    int sceneSerial_ = 1;
};

}  // namespace eng
