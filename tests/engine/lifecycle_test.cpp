// Lifecycle order of components, activation, deferred destruction and handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"

namespace {

constexpr float kStep = 1.0f / 120.0f;

// Records every hook as "name:hook" into a shared list.
struct Recorder : eng::Component {
    // The list is borrowed, so it has to outlive the component, including the hooks recorded while
    // it is being destroyed.
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (recordFrames) Note("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) { log_->push_back(name_ + ":" + hook); }
    // Turned off where a test is about the one-time hooks, so that per-frame entries do not crowd
    // the list.
    bool recordFrames = true;
    std::vector<std::string>* log_;
    std::string name_;
};

using Log = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderOverAWholeLife) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    auto* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>(&log, "a");
    // Adding to an active object runs Awake and OnEnable before AddComponent returns, while Start
    // waits for the next frame.
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));
    engine.Frame(kStep);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
    log.clear();
    engine.Frame(kStep);
    EXPECT_EQ(log, (Log{"a:Update", "a:LateUpdate"}));
    log.clear();
    engine.Destroy(go);
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    engine.Frame(kStep);
    EXPECT_EQ(log, (Log{"a:OnDisable", "a:OnDestroy"}));
}

// Start runs once, in order, for every component due; one that is not due keeps waiting;
// one added by a Start starts in the same walk; a Start that tears everything down leaves
// the rest of the walk nothing to touch.
TEST(Lifecycle, StartsRunInOrderAndSurviveWhatAStartDoes) {
    Log log;
    eng::Engine engine;
    // Adds a component while the engine is in the middle of its walk over pending Starts, so that
    // walk has to cope with growth.
    struct Spawner : Recorder {
        using Recorder::Recorder;
        void Start() override {
            Recorder::Start();
            gameObject()->AddComponent<Recorder>(log_, "spawned")->recordFrames = false;
        }
    };
    // Asks for the destruction of all objects from inside the same walk, while a later component
    // is still waiting for its Start.
    struct TearDown : Recorder {
        using Recorder::Recorder;
        void Start() override {
            Recorder::Start();
            gameObject()->engine().DestroyAll();
        }
    };
    for (int i = 0; i < 3; ++i)
        engine.CreateGameObject("r")
            ->AddComponent<Recorder>(&log, "r" + std::to_string(i))
            ->recordFrames = false;
    engine.CreateGameObject("s")->AddComponent<Spawner>(&log, "s")->recordFrames = false;
    auto* waiting = engine.CreateGameObject("w")->AddComponent<Recorder>(&log, "w");
    waiting->recordFrames = false;
    // Disabled before its first frame, so its Start stays due and "w:Start" is missing from the
    // first expected list.
    waiting->SetEnabled(false);
    // Drops the Awake and OnEnable entries made during setup, leaving just what the frame itself
    // records.
    log.clear();
    engine.Frame(kStep);
    // The spawned component wakes in the middle of the Start that adds it, and its own Start comes
    // last because it joined the end of the queue.
    EXPECT_EQ(log, (Log{"r0:Start", "r1:Start", "r2:Start", "s:Start", "spawned:Awake",
                        "spawned:OnEnable", "spawned:Start"}));
    log.clear();
    waiting->SetEnabled(true);
    engine.CreateGameObject("t")->AddComponent<TearDown>(&log, "t")->recordFrames = false;
    engine.CreateGameObject("after")->AddComponent<Recorder>(&log, "after")->recordFrames = false;
    log.clear();
    engine.Frame(kStep);
    // The teardown may record more hooks after these two, so the length has only a lower bound. It
    // is an ASSERT because the indexing below needs both entries.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "w:Start");
    EXPECT_EQ(log[1], "t:Start");
    EXPECT_EQ(std::count(log.begin(), log.end(), "after:Start"), 0) << "destroyed before its turn";
    // One more frame shows that the engine still steps after everything was torn down from within
    // a Start.
    engine.Frame(kStep);
}

TEST(Lifecycle, TemplateTreeExistsBeforeAnyComponentWakes) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    // Starts at -1 so that an Awake that did not run can be told from one that saw no children.
    int childrenSeenInAwake = -1;
    struct Probe : eng::Component {
        explicit Probe(int* out) : out_(out) {}
        void Awake() override { *out_ = transform()->childCount(); }
        int* out_;
    };
    // Probe is added before the child is created, so an Awake run on the spot would count 0
    // children. The expected 1 shows that waking is held back until the builder has finished. The
    // builder captures locals by reference and runs again for each Instantiate.
    engine.assets().RegisterTemplate("Ball/Test", [&](eng::GameObject& root) {
        root.transform()->SetLocalPosition({1, 2, 3});
        root.AddComponent<Probe>(&childrenSeenInAwake);
        auto* child = engine.CreateGameObject("child", root.transform());
        child->AddComponent<Recorder>(&log, "child");
    });
    auto* parent = engine.CreateGameObject("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    auto* tpl = engine.assets().Load<eng::Template>("Ball/Test");
    ASSERT_NE(tpl, nullptr);
    auto* a = engine.Instantiate(*tpl, parent->transform());
    auto* b = engine.Instantiate(*tpl, parent->transform());
    EXPECT_NE(a, b);
    // The instance is named after the last part of the template's path, "Test" out of "Ball/Test".
    EXPECT_EQ(a->name(), "Test");
    EXPECT_EQ(childrenSeenInAwake, 1);
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(1, 2, 3));
    // The builder's local position is kept under the parent, so the world x is 10 + 1 = 11.
    EXPECT_EQ(a->transform()->position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(log, (Log{"child:Awake", "child:OnEnable", "child:Awake", "child:OnEnable"}));
    EXPECT_EQ(engine.assets().Load<eng::Template>("Ball/Missing"), nullptr);
}

TEST(Lifecycle, InactiveObjectWakesAndStartsOnFirstActivation) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    auto* go = engine.CreateGameObject("a");
    // Has to come before AddComponent, which would otherwise wake the component at once.
    go->SetActive(false);
    go->AddComponent<Recorder>(&log, "a");
    engine.Frame(kStep);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));
    // Awake and OnEnable have already run on activation, so this frame adds Start and the frame
    // hooks without repeating them.
    engine.Frame(kStep);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST(Lifecycle, DeactivatingAParentStopsChildHooksAndRoutines) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    auto* parent = engine.CreateGameObject("p");
    auto* child = engine.CreateGameObject("c", parent->transform());
    auto* rec = child->AddComponent<Recorder>(&log, "c");
    engine.Frame(kStep);
    int resumed = 0;
    // The counter is passed as a parameter because a coroutine keeps its parameters in its own
    // frame; captures would stay in the lambda object and depend on its lifetime.
    auto routine = [](int* n) -> eng::Routine {
        for (;;) {
            co_await eng::NextFrame{};
            ++*n;
        }
    };
    eng::RoutineId id = rec->StartCoroutine(routine(&resumed));
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (Log{"c:OnDisable"}));
    // Deactivation ends the routine instead of pausing it. No frame ran between its start and this
    // point, so resumed is still 0 further down.
    EXPECT_FALSE(rec->IsCoroutineRunning(id));
    log.clear();
    engine.Frame(kStep);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(resumed, 0);
    parent->SetActive(true);
    // Waking happens once in a life, so coming back brings OnEnable without a second Awake.
    EXPECT_EQ(log, (Log{"c:OnEnable"}));
}

TEST(Lifecycle, HandlesReadDestroyedFromTheRequestAndSurviveSlotReuse) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("a");
    auto* rec = go->AddComponent<eng::Component>();
    eng::Ref<eng::GameObject> objectRef(go);
    eng::Ref<eng::Component> componentRef(rec);
    engine.Destroy(go);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef) << "components go with their object";
    EXPECT_EQ(go->name(), "a") << "memory stays valid until the end of the frame";
    engine.Frame(kStep);
    // Ten new objects give the freed slot the chance to be taken again, which is when an old
    // handle could wrongly match.
    for (int i = 0; i < 10; ++i) engine.CreateGameObject("reuse");
    EXPECT_FALSE(objectRef) << "a recycled slot does not revive an old handle";
    EXPECT_EQ(engine.Find("a"), nullptr);
}

// The quick liveness test answers as the lookup does, for every kind of id.
TEST(Lifecycle, LivenessTestAgreesWithTheLookup) {
    eng::Engine engine;
    auto* live = engine.CreateGameObject("live");
    auto* doomed = engine.CreateGameObject("doomed");
    // Copied while the object exists, because the pointer must not be read after the frame that
    // frees it.
    const eng::ObjectId doomedId = doomed->id();
    engine.Destroy(doomed);
    EXPECT_FALSE(eng::ObjectTable::IsAlive(doomedId)) << "from the request on";
    engine.Frame(kStep);
    auto* reuse = engine.CreateGameObject("reuse");  // may take the freed slot
    struct Case {
        const char* what;
        eng::ObjectId id;
        bool alive;
    };
    // The ids cover both halves of the test: an index far outside the table, and a valid index
    // whose generation is off by one, as a stale handle's would be.
    const Case cases[] = {
        {"none", eng::ObjectId{}, false},
        {"past the table", {1u << 30, 1}, false},
        {"live", live->id(), true},
        {"reused slot's new object", reuse->id(), true},
        {"destroyed", doomedId, false},
        {"live index, other generation", {live->id().index, live->id().generation + 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::ObjectTable::IsAlive(c.id), c.alive) << c.what;
        EXPECT_EQ(eng::ObjectTable::IsAlive(c.id), eng::ObjectTable::Lookup(c.id) != nullptr)
            << c.what;
    }
}

// Components keep whether they count as active and enabled as its parts change; it must
// agree with them after every kind of change, and decide who is updated.
TEST(Lifecycle, ActiveAndEnabledFollowsEveryChangeOfItsParts) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    auto* parent = engine.CreateGameObject("parent");
    auto* child = engine.CreateGameObject("child", parent->transform());
    auto* outside = engine.CreateGameObject("outside");
    // Inactive from the start, so that moving child under it switches the recorders off through
    // the hierarchy alone.
    outside->SetActive(false);
    std::vector<Recorder*> recorders = {child->AddComponent<Recorder>(&log, "a"),
                                        child->AddComponent<Recorder>(&log, "b")};
    engine.Frame(kStep);
    // The changes build on one another, so their order matters. For example, "a" is switched on
    // while its parent is inactive and must stay inactive until the "parent active" step. Likewise
    // "c" is added under the inactive object and comes to life at "back at the top".
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"switched off", [&] { recorders[0]->SetEnabled(false); }},
        {"parent inactive", [&] { parent->SetActive(false); }},
        {"switched on under it", [&] { recorders[0]->SetEnabled(true); }},
        {"parent active", [&] { parent->SetActive(true); }},
        {"own object inactive", [&] { child->SetActive(false); }},
        {"own object active", [&] { child->SetActive(true); }},
        {"moved under an inactive object",
         [&] { child->transform()->SetParent(outside->transform()); }},
        {"added there", [&] { recorders.push_back(child->AddComponent<Recorder>(&log, "c")); }},
        {"back at the top", [&] { child->transform()->SetParent(nullptr); }},
        {"one destroyed", [&] { engine.Destroy(recorders[1]); }},
        {"the object destroyed", [&] { engine.Destroy(child); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        for (const Recorder* r : recorders) {
            // Worked out afresh from the three parts and compared with the stored answer. Reading
            // child is still valid after its destruction was requested, as the memory lasts until
            // the end of the frame.
            const bool parts = r->enabled() && child->activeInHierarchy() && r->IsAlive();
            EXPECT_EQ(r->isActiveAndEnabled(), parts) << name << ", " << r->name_;
        }
        // Read before the frame: a destroyed component is gone after it.
        std::vector<std::pair<std::string, bool>> expected;  // name, updated
        for (const Recorder* r : recorders)
            expected.emplace_back(r->name_, r->isActiveAndEnabled());
        // Dead recorders are dropped before the frame frees them, so the next round does not
        // follow a dangling pointer. The copied names in expected still cover them below.
        std::erase_if(recorders, [](const Recorder* r) { return !r->IsAlive(); });
        log.clear();
        engine.Frame(kStep);
        // Checks both directions: an active component must have updated, and an inactive or dying
        // one must not.
        for (const auto& [recorder, updated] : expected)
            EXPECT_EQ(std::count(log.begin(), log.end(), recorder + ":Update") > 0, updated)
                << name << ", " << recorder;
        if (recorders.empty()) break;  // the object is gone too
    }
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Log log;  // outlives the engine, whose teardown still records hooks
    eng::Engine engine;
    auto* go = engine.CreateGameObject("a");
    auto* first = go->AddComponent<Recorder>(&log, "first");
    go->AddComponent<Recorder>(&log, "second");
    engine.Frame(kStep);
    log.clear();
    engine.Destroy(first);
    EXPECT_EQ(go->GetComponent<Recorder>()->name_, "second") << "lookups skip a dying component";
    engine.Frame(kStep);
    // The dying component gets no frame hooks in this frame; its OnDisable and OnDestroy come
    // after the survivor's LateUpdate.
    EXPECT_EQ(log,
              (Log{"second:Update", "second:LateUpdate", "first:OnDisable", "first:OnDestroy"}));
    EXPECT_EQ(go->components().size(), 1u);
}

// The engine only walks components whose class has a frame hook of its own; wherever in the
// class tree the hook is declared, it must still run, in creation order.
namespace frame_hooks {
// Shared by the hook classes below, which take no constructor arguments. It must point to a list
// before a frame runs them.
Log* log = nullptr;
struct Direct : eng::Component {
    void Update() override { log->push_back("Direct:Update"); }
};
// Declares nothing itself, so its Update has to be found in the base class.
struct Inherited : Direct {};
// The override is private, so it cannot be named from outside the class, yet it must be detected
// and called through the base.
struct Hidden : eng::Component {
private:
    void Update() override { log->push_back("Hidden:Update"); }
};
struct LateOnly : eng::Component {
    void LateUpdate() override { log->push_back("LateOnly:LateUpdate"); }
};
struct NoHooks : eng::Component {};
// Adds a Direct on its first Update: it runs from the next frame on.
struct Spawner : eng::Component {
    void Update() override {
        log->push_back("Spawner:Update");
        if (!spawned) gameObject()->AddComponent<Direct>();
        spawned = true;
    }
    // Limits the spawning to one Direct, however many frames run.
    bool spawned = false;
};
// Detection is settled at compile time from the class alone, so a class misjudged here stops the
// build instead of silently missing its hooks.
static_assert(!eng::kHasOwnUpdate<NoHooks> && !eng::kHasOwnLateUpdate<NoHooks>);
static_assert(eng::kHasOwnUpdate<Inherited> && !eng::kHasOwnLateUpdate<Inherited>);
static_assert(eng::kHasOwnUpdate<Hidden> && eng::kHasOwnLateUpdate<LateOnly>);
}  // namespace frame_hooks

TEST(Lifecycle, FrameHooksReachEveryClassThatHasThemInCreationOrder) {
    Log log;
    frame_hooks::log = &log;
    eng::Engine engine;
    auto* a = engine.CreateGameObject("a");
    auto* b = engine.CreateGameObject("b");
    a->AddComponent<frame_hooks::LateOnly>();
    b->AddComponent<frame_hooks::Inherited>();
    a->AddComponent<frame_hooks::NoHooks>();
    auto* hidden = b->AddComponent<frame_hooks::Hidden>();
    a->AddComponent<frame_hooks::Spawner>();
    engine.Frame(kStep);
    // LateOnly was created first but comes last, because the Update calls of all components
    // precede the LateUpdate calls. The single "Direct:Update" belongs to Inherited on b; the
    // Direct just added by Spawner has to wait a frame.
    EXPECT_EQ(log,
              (Log{"Direct:Update", "Hidden:Update", "Spawner:Update", "LateOnly:LateUpdate"}));
    log.clear();
    engine.Destroy(hidden);
    engine.Frame(kStep);
    // The first "Direct:Update" is again Inherited's, and the one after Spawner comes from the
    // newly added Direct, the youngest component.
    EXPECT_EQ(log,
              (Log{"Direct:Update", "Spawner:Update", "Direct:Update", "LateOnly:LateUpdate"}));
    log.clear();
    b->SetActive(false);
    engine.Frame(kStep);
    // Switching b off silences Inherited, so the remaining "Direct:Update" is that of the
    // component Spawner added to a.
    EXPECT_EQ(log, (Log{"Spawner:Update", "Direct:Update", "LateOnly:LateUpdate"}));
    frame_hooks::log = nullptr;
}

TEST(Lifecycle, ComponentLookupsFollowHierarchyOrder) {
    eng::Engine engine;
    struct Marker : eng::Component {
        explicit Marker(int v) : value(v) {}
        int value;
    };
    auto* root = engine.CreateGameObject("root");
    auto* a = engine.CreateGameObject("a", root->transform());
    auto* b = engine.CreateGameObject("b", root->transform());
    auto* a1 = engine.CreateGameObject("a1", a->transform());
    a1->AddComponent<Marker>(1);
    b->AddComponent<Marker>(2);
    // The search goes depth first: a1 sits a level deeper than b, but a's whole branch is visited
    // before b.
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 1);
    // Puts b ahead of a among root's children, which changes the answer without touching any
    // component.
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 2);
    // The upward search begins with the object itself, so a1 finds its own marker. From a it
    // passes a and root, neither of which has one, and does not look down into a1.
    EXPECT_EQ(a1->GetComponentInParent<Marker>()->value, 1);
    EXPECT_EQ(a->GetComponentInParent<Marker>(), nullptr);
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 1) << "inactive objects are skipped";
    // With true, inactive objects take part again, and b still stands first among the children.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->value, 2);
}

}  // namespace
