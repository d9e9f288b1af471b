// Trigger physics: contact entries, who may touch whom, switching colliders off, callbacks
// that destroy things, volume tests, overlap queries and the grid against all pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"

namespace {

// Passed to every Frames step. The tests count frames and not seconds, and several expect a
// contact after Frames(1), so one frame of this length has to be enough for a physics pass.
constexpr float kStep = 1.0f / 120.0f;

using eng::BoxCollider;
using eng::Collider;
using eng::GameObject;
using eng::LayerMask;
using eng::Layers;
using eng::Physics;
using eng::Rigidbody;
using eng::SphereCollider;

// The layers these tests put things on, named as a game names its own at start.
constexpr eng::NamedLayer kTestLayers[] = {{2, "Mover"}, {3, "Wall"}, {4, "Pickup"}, {5, "Spare"}};

// Records every trigger entry; an optional action runs inside the callback.
struct TriggerRecorder : eng::Component {
    // The entry is stored before the action runs, because the action may switch off or destroy the
    // object this recorder sits on. Nothing after the onEnter call may touch the recorder's
    // members.
    void OnTriggerEnter(Collider* other) override {
        entered.push_back(other);
        if (onEnter) onEnter(other);
    }
    std::vector<Collider*> entered;
    std::function<void(Collider*)> onEnter;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        for (const auto& [layer, name] : kTestLayers) Layers::Name(layer, name);
    }
    // A ball with a sphere trigger and a recorder, optionally with a rigidbody.
    struct Ball {
        GameObject* object;
        SphereCollider* collider;
        TriggerRecorder* recorder;
    };
    Ball MakeBall(const std::string& name, glm::vec3 pos, bool rigidbody, float radius = 0.5f,
                  eng::Transform* parent = nullptr) {
        GameObject* go = engine.CreateGameObject(name, parent);
        go->transform()->SetPosition(pos);
        if (rigidbody) go->AddComponent<Rigidbody>();
        auto* collider = go->AddComponent<SphereCollider>(radius);
        auto* recorder = go->AddComponent<TriggerRecorder>();
        return {go, collider, recorder};
    }
    // A player ball between two field balls that it touches, which count every contact
    // they hear into `hits` and first's also runs `onFirst`.
    struct Row {
        Ball first, player, second;
    };
    Row MakeRow(int& hits, std::function<void()> onFirst) {
        Row row{MakeBall("first", {0.5f, 0, 0}, false), MakeBall("player", {0, 0, 0}, true),
                MakeBall("second", {-0.5f, 0, 0}, false)};
        row.first.recorder->onEnter = [&hits, onFirst = std::move(onFirst)](Collider*) {
            ++hits;
            onFirst();
        };
        row.player.recorder->onEnter = [&hits](Collider*) { ++hits; };
        row.second.recorder->onEnter = [&hits](Collider*) { ++hits; };
        return row;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    Physics& physics() { return engine.physics(); }

    eng::Engine engine;
};

using Colliders = std::vector<Collider*>;

TEST_F(PhysicsTest, NewContactIsDeliveredOnceToBothSidesAndAgainAfterSeparating) {
    Ball player = MakeBall("player", {0, 0, 0}, true);
    // Centres 0.8 apart against a radius sum of 1, so the balls overlap by 0.2.
    Ball score = MakeBall("score", {0.8f, 0, 0}, false);
    Frames(30);  // many frames of overlap, one entry
    EXPECT_EQ(score.recorder->entered, Colliders{player.collider});
    EXPECT_EQ(player.recorder->entered, Colliders{score.collider});
    // A contact stays listed for as long as the overlap lasts, while the entry callback belongs to
    // its first pass alone.
    EXPECT_EQ(physics().contacts().size(), 1u);

    player.object->transform()->SetPosition({5, 0, 0});
    // These frames let a pass see the pair apart and end the contact. The return below then counts
    // as a fresh one and brings both sides to two entries.
    Frames(2);
    EXPECT_TRUE(physics().contacts().empty());
    player.object->transform()->SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(score.recorder->entered.size(), 2u) << "touching again is a new contact";
    EXPECT_EQ(player.recorder->entered.size(), 2u);
}

// The hitbox has no rigidbody of its own and takes its parent's. An entry goes to the collider's
// object and also to the object with the rigidbody, once each, even though they are two different
// objects.
TEST_F(PhysicsTest, RigidbodyObjectAboveTheColliderHearsItsContactOnce) {
    GameObject* player = engine.CreateGameObject("player");
    player->AddComponent<Rigidbody>();
    auto* playerRecorder = player->AddComponent<TriggerRecorder>();
    Ball hitbox = MakeBall("hitbox", {0, 0, 0}, false, 0.5f, player->transform());
    Ball score = MakeBall("score", {0.5f, 0, 0}, false);

    EXPECT_EQ(hitbox.collider->attachedRigidbody(), player->GetComponent<Rigidbody>());
    EXPECT_EQ(score.collider->attachedRigidbody(), nullptr);
    Frames(5);
    EXPECT_EQ(hitbox.recorder->entered, Colliders{score.collider});
    EXPECT_EQ(playerRecorder->entered, Colliders{score.collider});
    // The other side is handed the collider it touched, here the child's hitbox, and not the
    // object that carries the rigidbody.
    EXPECT_EQ(score.recorder->entered, Colliders{hitbox.collider});
}

TEST_F(PhysicsTest, OnlyPairsWithARigidbodyAndATriggerTouch) {
    // A pair touches when at least one side has a rigidbody, at least one side is a trigger, and
    // the two do not share one rigidbody. The rows break these conditions one at a time, with a
    // touching row beside each for contrast.
    struct Case {
        const char* name;
        bool rigidbodyA, rigidbodyB, shareOneRigidbody, triggerA, triggerB, touches;
    };
    const Case cases[] = {
        {"two static field balls", false, false, false, true, true, false},
        {"moving ball and static ball", true, false, false, true, true, true},
        {"two moving balls", true, true, false, true, true, true},
        {"two volumes of one body", false, false, true, true, true, false},
        {"solid mover and static trigger", true, false, false, false, true, true},
        {"two solid volumes", true, false, false, false, false, false},
    };
    // Only a's recorder is kept, since a contact is delivered to both sides. In the row with the
    // solid mover, a is the solid one, so that row also shows that a side which is no trigger
    // itself still hears the entry.
    std::vector<TriggerRecorder*> recorders;
    float x = 0;
    for (const Case& c : cases) {
        GameObject* body = nullptr;
        // Both balls become children of one body and have no rigidbody of their own, so they
        // resolve to the same one.
        if (c.shareOneRigidbody) {
            body = engine.CreateGameObject(std::string(c.name) + " body");
            body->transform()->SetPosition({x, 0, 0});
            body->AddComponent<Rigidbody>();
        }
        eng::Transform* parent = body ? body->transform() : nullptr;
        Ball a = MakeBall("a", {x, 0, 0}, c.rigidbodyA, 0.5f, parent);
        Ball b = MakeBall("b", {x + 0.5f, 0, 0}, c.rigidbodyB, 0.5f, parent);
        a.collider->isTrigger = c.triggerA;
        b.collider->isTrigger = c.triggerB;
        recorders.push_back(a.recorder);
        // The pairs lie 100 apart and the balls in a pair 0.5, so no row can disturb another even
        // though all of them run in the same passes.
        x += 100;
    }
    Frames(2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(recorders[i]->entered.size(), cases[i].touches ? 1u : 0u) << cases[i].name;
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersTouch) {
    const int player = Layers::NameToLayer("Mover");
    const int scoreBall = Layers::NameToLayer("Pickup");
    Ball p = MakeBall("player", {0, 0, 0}, true);
    Ball s = MakeBall("score", {0.5f, 0, 0}, false);
    p.object->SetLayer(player);
    s.object->SetLayer(scoreBall);

    Physics::IgnoreLayerCollision(scoreBall, player);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, scoreBall)) << "the matrix is symmetric";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, player));
    Frames(3);
    EXPECT_TRUE(s.recorder->entered.empty());

    Physics::IgnoreLayerCollision(player, scoreBall, false);
    Frames(3);
    EXPECT_EQ(s.recorder->entered.size(), 1u);

    eng::TestLogSink log;
    Physics::IgnoreLayerCollision(player, 32);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    s.object->SetLayer(77);  // out of range: counts as Default, with one warning
    Frames(3);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
}

TEST_F(PhysicsTest, SwitchedOffColliderHasNoContactAndEntersAgainWhenSwitchedOn) {
    // Three ways to take a ball out of play: through its collider, its object, or the object above
    // it. The last leaves the ball's own settings alone, so the physics has to take the parents'
    // state into account.
    struct Way {
        const char* name;
        std::function<void(Ball&, bool)> set;
    };
    const Way ways[] = {
        {"collider disabled", [](Ball& b, bool on) { b.collider->SetEnabled(on); }},
        {"object deactivated", [](Ball& b, bool on) { b.object->SetActive(on); }},
        {"parent deactivated",
         [](Ball& b, bool on) { b.object->transform()->parent()->gameObject()->SetActive(on); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameObject* holder = engine.CreateGameObject("pool");
        Ball player = MakeBall("player", {0, 0, 0}, true);
        Ball ball = MakeBall("ball", {0.5f, 0, 0}, false, 0.5f, holder->transform());

        // Switched off before the first frame, so the ball has never been part of a pass when the
        // first checks run.
        way.set(ball, false);
        Frames(3);
        EXPECT_TRUE(player.recorder->entered.empty());
        // The one hit is the player itself. The ball, 0.5 away with a radius of 0.5, would make it
        // two.
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u) << "queries skip it too";

        way.set(ball, true);
        Frames(3);
        EXPECT_EQ(player.recorder->entered.size(), 1u);

        // Back to the pool and out again within one frame, still overlapping: a new entry.
        way.set(ball, false);
        // No pass runs between the two switches, so none ever sees the ball off. Switching off has
        // to end the contact by itself; comparing overlaps from pass to pass would leave the count
        // at 1.
        way.set(ball, true);
        Frames(3);
        EXPECT_EQ(player.recorder->entered.size(), 2u);

        engine.Destroy(player.object);
        // The ball goes with its holder. The next way places a new player and ball at the same
        // spots and expects its query to find just that player, so this round's objects must be
        // gone first.
        engine.Destroy(holder);
        Frames(1);
    }
}

// Destroyed objects' memory goes at the end of the frame, so these tests count entries in
// variables of their own rather than reading recorders afterwards.
TEST_F(PhysicsTest, CallbackThatDestroysTheOtherSideStopsItsDelivery) {
    int firstHits = 0, playerHits = 0, secondHits = 0;
    // Contacts are delivered in creation order: first's side of (first, player) comes first.
    Ball first = MakeBall("first", {0.5f, 0, 0}, false);
    Ball player = MakeBall("player", {0, 0, 0}, true);
    Ball second = MakeBall("second", {-0.5f, 0, 0}, false);
    first.recorder->onEnter = [&](Collider*) {
        ++firstHits;
        // Both objects are only marked here and keep their memory until the frame ends, yet the
        // three deliveries still waiting, two for player and one for second, must be dropped
        // straight away.
        engine.Destroy(second.object);
        engine.Destroy(player.object);
    };
    player.recorder->onEnter = [&](Collider*) { ++playerHits; };
    second.recorder->onEnter = [&](Collider*) { ++secondHits; };
    Frames(1);
    EXPECT_EQ(firstHits, 1);
    EXPECT_EQ(playerHits, 0) << "its collider was destroyed before its turn";
    EXPECT_EQ(secondHits, 0);
    Frames(3);
    EXPECT_TRUE(physics().contacts().empty());
    // Only first is left in the registry.
    EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(PhysicsTest, CallbackThatSwitchesOffItsObjectStopsTheRestOfIt) {
    Ball ball = MakeBall("ball", {0.5f, 0, 0}, false);
    // Added after the recorder from MakeBall, so it is the second listener on the same object. The
    // first one switches the object off, and this one must then hear nothing, although it belongs
    // to the same delivery.
    auto* later = ball.object->AddComponent<TriggerRecorder>();
    // Created after the ball, so the ball's side is served first and the player's side is still
    // waiting when the contact ends.
    Ball player = MakeBall("player", {0, 0, 0}, true);
    ball.recorder->onEnter = [&](Collider*) { ball.object->SetActive(false); };  // back to a pool
    Frames(2);
    EXPECT_EQ(ball.recorder->entered.size(), 1u);
    EXPECT_TRUE(later->entered.empty());
    EXPECT_TRUE(player.recorder->entered.empty()) << "the contact ended before the player's turn";
}

TEST_F(PhysicsTest, CallbackThatTearsDownTheSceneLeavesNothingDangling) {
    // Loading a scene destroys at once; destroying everything also releases the memory.
    engine.scenes().Register("Empty", [](eng::Engine&) {});
    // The first tears down through a scene change, the second directly. Either way the colliders
    // of the contact being delivered vanish while the pass is still walking its list.
    const std::function<void()> teardowns[] = {
        [&] { engine.scenes().LoadScene("Empty"); },
        [&] { engine.DestroyAll(); },
    };
    for (const auto& teardown : teardowns) {
        int hits = 0;
        // The returned row is dropped on purpose: its pointers are dead after the frame. Of the
        // four possible deliveries only first's own may happen, hence one hit.
        MakeRow(hits, teardown);
        Frames(1);
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(physics().colliderCount(), 0u);
        EXPECT_TRUE(physics().contacts().empty());
        // Further passes over the emptied registry would trip over any contact or collider that
        // had been kept by mistake.
        Frames(2);
    }
}

TEST_F(PhysicsTest, CallbackThatCreatesCollidersLeavesTheWaitingContactsSound) {
    // Creating colliders grows the registry and the pass buffers with it, in the middle of a
    // delivery; the contacts still waiting must stay readable, and be dropped when their
    // colliders go, whatever the callback does after growing them.
    constexpr int kCreated = 300;  // far more than the buffers hold for the three below
    // The new balls stand from x = 100 to x = 698, 2 apart, without rigidbodies. They can touch
    // neither the row at the origin nor each other, so they fill the buffers without changing the
    // hit count. The engine is a parameter so that the same function can serve as a scene's
    // loader.
    const auto create = [](eng::Engine& e) {
        for (int i = 0; i < kCreated; ++i) {
            GameObject* go = e.CreateGameObject("created");
            go->transform()->SetPosition({100.0f + 2.0f * static_cast<float>(i), 0, 0});
            go->AddComponent<SphereCollider>(0.5f);
        }
    };
    engine.scenes().Register("Crowded", create);
    struct Case {
        const char* name;
        std::function<void()> action;
        int hits;  // first's, then the player's two and second's, while they stand
        size_t collidersAfter;
    };
    // Plain creation disturbs no contact, so all four deliveries arrive and 3 + 300 colliders
    // remain. The other two cases remove the row during first's callback, which leaves one hit,
    // and then 0 colliders or the 300 of the newly loaded scene.
    const Case cases[] = {
        {"create", [&] { create(engine); }, 4, 3 + kCreated},
        {"create, then destroy everything",
         [&] {
             create(engine);
             engine.DestroyAll();
         },
         1, 0},
        {"load a crowded scene at once", [&] { engine.scenes().LoadScene("Crowded"); }, 1,
         kCreated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left hundreds of colliders, and those would upset the exact
        // collider count below.
        engine.DestroyAll();
        int hits = 0;
        MakeRow(hits, c.action);
        Frames(1);
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(physics().colliderCount(), c.collidersAfter);
        // The row still overlaps in the first case. Since a standing contact is not entered again,
        // first's action does not run a second time and create another 300.
        Frames(2);
        EXPECT_EQ(hits, c.hits) << "no contact is delivered twice";
    }
}

TEST_F(PhysicsTest, VolumesFollowRotationAndScale) {
    // A 4 x 1 x 1 box turned 45 degrees about the vertical axis.
    const glm::quat turn = eng::EulerToQuat({0, 45, 0});
    // Takes a point in the box's own axes to its place in the world, so a probe can be given
    // relative to the turned box.
    auto alongBox = [&](float x, float y) { return turn * glm::vec3(x, y, 0); };
    struct Case {
        const char* name;
        glm::vec3 boxScale;
        glm::vec3 probe;
        float radius;
        bool hits;
    };
    // The unscaled half sizes are 2, 0.5 and 0.5. A probe at world x = 1.8 lies about 1.27 off the
    // long axis, 0.77 beyond the side, so radius 0.5 misses. A probe at (2.2, 0.7) is 0.2 past the
    // box on both axes, about 0.283 from the edge: 0.25 falls short and 0.3 reaches it. Doubling
    // the scale moves the end from 2 to 4, past 3.5.
    const Case cases[] = {
        {"inside, along the turned long side", {1, 1, 1}, alongBox(1.8f, 0), 0.1f, true},
        {"same distance along world x is outside", {1, 1, 1}, {1.8f, 0, 0}, 0.5f, false},
        {"just short of an edge", {1, 1, 1}, alongBox(2.2f, 0.7f), 0.25f, false},
        {"reaching the edge", {1, 1, 1}, alongBox(2.2f, 0.7f), 0.3f, true},
        {"scaled box is longer", {2, 1, 1}, alongBox(3.5f, 0), 0.1f, true},
        {"unscaled box is not", {1, 1, 1}, alongBox(3.5f, 0), 0.1f, false},
    };
    GameObject* box = engine.CreateGameObject("box");
    box->transform()->SetRotation(turn);
    box->AddComponent<BoxCollider>(glm::vec3(4, 1, 1));
    for (const Case& c : cases) {
        // The scale changes between queries with no pass in between, so each query has to pick it
        // up itself.
        box->transform()->SetLocalScale(c.boxScale);
        EXPECT_EQ(Physics::OverlapSphere(c.probe, c.radius).size(), c.hits ? 1u : 0u) << c.name;
    }

    // A sphere grows with the largest absolute scale component, from its centre offset.
    GameObject* ball = engine.CreateGameObject("ball");
    ball->transform()->SetPosition({20, 0, 0});
    // The largest absolute component is 3, so the radius becomes 0.5 * 3 = 1.5. The negative z
    // scale does not shrink it, but it does flip the centre offset to the other side.
    ball->transform()->SetLocalScale({1, 3, -2});
    ball->AddComponent<SphereCollider>(0.5f)->center = {0, 0, 1};  // world offset (0, 0, -2)
    // The radii add up to 1.5 + 0.5 = 2, so a probe 1.9 from the sphere's centre hits and one 2.1
    // away misses.
    EXPECT_EQ(Physics::OverlapSphere({20, 0, -2 + 1.9f}, 0.5f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({20, 0, -2 + 2.1f}, 0.5f).size(), 0u);

    // Deep in a turned, stretched hierarchy the volume sits where the transform says.
    GameObject* root = engine.CreateGameObject("root");
    root->transform()->SetPosition({-30, 1, 4});
    root->transform()->SetEulerAngles({10, 70, 0});
    // An uneven scale above a turned child skews the child's space, so position, turn and scale
    // alone cannot describe the box exactly. Its centre is still well defined, because a box is
    // symmetric about it under any such transform, and so it must match TransformPoint.
    root->transform()->SetLocalScale({2, 1, 0.5f});
    GameObject* child = engine.CreateGameObject("child", root->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    child->transform()->SetLocalEulerAngles({0, -30, 20});
    auto* nested = child->AddComponent<BoxCollider>(glm::vec3(1, 2, 3));
    nested->center = {0.5f, -1, 2};
    const glm::vec3 expected = child->transform()->TransformPoint(nested->center);
    const glm::vec3 got = nested->bounds().center();
    EXPECT_NEAR(glm::distance(got, expected), 0.0f, 1e-4f);
}

// Volumes and rigidbody lookups are kept between passes: every change in the hierarchy or
// of a collider's own values must reach them.
TEST_F(PhysicsTest, KeptVolumesFollowTheirHierarchyAndTheirOwnValues) {
    GameObject* root = engine.CreateGameObject("root");
    GameObject* mid = engine.CreateGameObject("mid", root->transform());
    GameObject* leaf = engine.CreateGameObject("leaf", mid->transform());
    GameObject* other = engine.CreateGameObject("other");
    leaf->transform()->SetLocalPosition({1, 0, 0});
    auto* sphere = leaf->AddComponent<SphereCollider>(0.5f);
    auto* box = leaf->AddComponent<BoxCollider>(glm::vec3(1, 2, 3));
    box->center = {0, 0, 1};
    // Works out both bounds afresh from the transform and the colliders' current values, using
    // none of what the physics keeps, and compares them with what bounds() returns.
    auto expectPlaced = [&](const char* name) {
        const eng::Transform* t = leaf->transform();
        const glm::vec3 scale = glm::abs(t->lossyScale());
        // A sphere stays a sphere under uneven scale and takes the largest absolute component.
        // With a scale of (2, 1, 0.5) a radius of 0.5 becomes 1.
        const float radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        const glm::vec3 at = t->TransformPoint(sphere->center);
        EXPECT_NEAR(glm::distance(sphere->bounds().min, at - radius), 0.0f, 1e-4f) << name;
        EXPECT_NEAR(glm::distance(sphere->bounds().max, at + radius), 0.0f, 1e-4f) << name;
        // Starts inside out, so the first corner replaces both ends.
        eng::Bounds corners{glm::vec3(1e9f), glm::vec3(-1e9f)};
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the side on x, y and z, so the eight values cover
            // every corner. For i = 5 the signs are (1, -1, 1).
            const glm::vec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 p = t->TransformPoint(box->center + sign * box->size * 0.5f);
            corners.min = glm::min(corners.min, p);
            corners.max = glm::max(corners.max, p);
        }
        EXPECT_NEAR(glm::distance(box->bounds().min, corners.min), 0.0f, 1e-4f) << name;
        EXPECT_NEAR(glm::distance(box->bounds().max, corners.max), 0.0f, 1e-4f) << name;
    };
    // The changes build on each other and their order matters: moving the other object says
    // something only after the middle one has been put under it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"as made", [] {}},
        {"root moved",
         [&] {
             root->transform()->SetPosition({5, 0, -2});
         }},
        {"middle turned",
         [&] {
             mid->transform()->Rotate({0, 40, 0});
         }},
        {"middle tipped",
         [&] {
             mid->transform()->SetLocalEulerAngles({30, 40, 0});
         }},
        {"own scale",
         [&] {
             leaf->transform()->SetLocalScale({2, 1, 0.5f});
         }},
        {"root scaled", [&] { root->transform()->SetLocalScale(glm::vec3(1.5f)); }},
        {"middle moved under another object",
         [&] { mid->transform()->SetParent(other->transform(), false); }},
        {"that object moved",
         [&] {
             other->transform()->SetPosition({-3, 1, 0});
         }},
        {"centres moved",
         [&] {
             sphere->center = {0, 1, 0}, box->center = {1, 0, 0};
         }},
        {"sphere radius", [&] { sphere->radius = 2; }},
        {"box size",
         [&] {
             box->size = {4, 1, 1};
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // No pass has run since the change, so bounds() has to notice by itself that its kept
        // volume is out of date.
        expectPlaced(name);
        Frames(1);  // a pass in between keeps the volumes too
        expectPlaced(name);
    }
}

// Colliders on a child of a top-level object are placed from what lies below the top's
// offset, kept between passes and queries; a change to any of it must move them at once.
// One probe sits where the box is now (or, once the box is long, near its far end), the
// other just inside the ball's edge, so a stale place or size misses them.
TEST_F(PhysicsTest, APartsCollidersAreFoundWhereverItsHierarchyOrValuesTakeThem) {
    GameObject* top = engine.CreateGameObject("barrier");
    GameObject* part = engine.CreateGameObject("part", top->transform());
    GameObject* other = engine.CreateGameObject("other");
    GameObject* outer = engine.CreateGameObject("outer");
    top->transform()->SetEulerAngles({0, 30, 0});
    part->transform()->SetLocalPosition({0, 0, 2});
    auto* box = part->AddComponent<BoxCollider>(glm::vec3(1));
    box->center = {0, 0, 1};
    auto* sphere = part->AddComponent<SphereCollider>(0.5f);
    // The part has no rigidbody anywhere above it, so the probes bring their own; without one no
    // contact could arise.
    const Ball boxProbe = MakeBall("box probe", {0, 0, 0}, true, 0.3f);
    const Ball sphereProbe = MakeBall("sphere probe", {0, 0, 0}, true, 0.3f);
    bool nearTheEnd = false;
    const auto check = [&](const char* name) {
        const eng::Transform* t = part->transform();
        // Starting at the box's centre is enough while the box is small. Once it is long, a centre
        // probe would also touch a box whose kept size is out of date, so the probe goes to 0.5
        // short of the end. With size 20 and a world scale of 3 that is 29.5 from the centre,
        // where the old box of size 1 ended at 1.5.
        glm::vec3 atBox = t->TransformPoint(box->center);
        if (nearTheEnd)
            atBox += glm::normalize(t->right()) * (0.5f * box->size.x * t->lossyScale().x - 0.5f);
        const glm::vec3 scale = glm::abs(t->lossyScale());
        const float radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        // The probe's radius is 0.3 and its centre lies 0.25 outside the ball, so they overlap by
        // a mere 0.05. A small error in place or radius is enough to lose the contact.
        const glm::vec3 atSphere =
            t->TransformPoint(sphere->center) + glm::vec3(radius + 0.25f, 0, 0);
        boxProbe.object->transform()->SetPosition(atBox);
        sphereProbe.object->transform()->SetPosition(atSphere);
        // Steps the physics directly, so the contacts are read straight after the pass with no
        // other frame work in between.
        physics().Step();
        // Which collider is a and which is b is not this test's concern, so both orders are
        // accepted.
        const auto touches = [&](const Collider* c, const Ball& probe) {
            for (const eng::ContactPair& pair : physics().contacts())
                if ((pair.a == c && pair.b == probe.collider) ||
                    (pair.b == c && pair.a == probe.collider))
                    return true;
            return false;
        };
        EXPECT_TRUE(touches(box, boxProbe)) << name;
        EXPECT_TRUE(touches(sphere, sphereProbe)) << name;
        // The query covers the same spot and size as the sphere probe and therefore finds that
        // probe as well. Only the part's own sphere is counted, and it must turn up exactly once.
        const Colliders found = Physics::OverlapSphere(atSphere, 0.3f, LayerMask::Of(0));
        EXPECT_EQ(std::count(found.begin(), found.end(), sphere), 1) << name;
    };
    // Each change applies on top of all earlier ones. The last third changes which object is
    // topmost above the part: top, then other, then outer, then other again, with a move after
    // each switch, so anything kept for a former top would show.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"as made", [] {}},
        {"top moved",
         [&] {
             top->transform()->SetPosition({6, 0, -4});
         }},
        {"top turned",
         [&] {
             top->transform()->Rotate({0, 100, 0});
         }},
        {"top scaled", [&] { top->transform()->SetLocalScale(glm::vec3(3)); }},
        {"part moved",
         [&] {
             part->transform()->SetLocalPosition({2, 0, -1});
         }},
        {"part turned",
         [&] {
             part->transform()->SetLocalEulerAngles({0, 90, 0});
         }},
        {"part scaled",
         [&] {
             part->transform()->SetLocalScale({1, 1, 4});
         }},
        {"centres",
         [&] {
             box->center = {0, 0, -2}, sphere->center = {0, 0, 1};
         }},
        {"sizes",
         [&] {
             // The flag changes together with the size, since the far-end probe is right only for
             // the long box.
             box->size = {20, 1, 1}, sphere->radius = 2, nearTheEnd = true;
         }},
        {"part under another top", [&] { part->transform()->SetParent(other->transform()); }},
        {"that top moved",
         [&] {
             other->transform()->SetPosition({-5, 0, 7});
         }},
        {"that top under another", [&] { other->transform()->SetParent(outer->transform()); }},
        {"the outer one moved",
         [&] {
             outer->transform()->SetPosition({3, 0, 3});
         }},
        {"that top back at the top", [&] { other->transform()->SetParent(nullptr); }},
        {"moved again",
         [&] {
             other->transform()->SetPosition({9, 0, 1});
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        check(name);
        check(name);  // and a pass later, from what was kept
    }
}

// Passes and queries only look at colliders that may take part; that bookkeeping must follow
// colliders that leave (others move into their slots), switch off and come back.
TEST_F(PhysicsTest, EveryColliderTakesPartAfterOthersLeaveOrSwitchOffAndOn) {
    struct Entry {
        Ball ball;
        bool alive = true;
        bool on = true;
    };
    std::vector<Entry> row;
    for (int i = 0; i < 150; ++i)  // spans several words of the bookkeeping
        row.push_back({MakeBall("ball", {static_cast<float>(i) * 3.0f, 0, 0}, false)});
    auto expectFound = [&](const char* when) {
        // The last ball stands at x = 447, so the radius covers the whole row and a missing ball
        // can only mean faulty bookkeeping.
        const auto found = Physics::OverlapSphere({0, 0, 0}, 1000.0f);
        const std::set<Collider*> got(found.begin(), found.end());
        // The pointer of a destroyed ball is compared as an address and never followed. No
        // collider is created before the last of these checks, so a new one cannot have taken over
        // an old address.
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(got.count(row[i].ball.collider), row[i].alive && row[i].on ? 1u : 0u)
                << when << ", ball " << i;
    };
    auto destroy = [&](std::initializer_list<size_t> which) {
        for (size_t i : which) {
            engine.Destroy(row[i].ball.object);
            row[i].alive = false;
        }
        // Objects leave at the end of a frame. Without this one the slots would not be free yet
        // when the next check runs.
        Frames(1);
    };
    expectFound("made");
    // Takes the first and the last ball, both sides of a multiple of 64, and one from the middle,
    // where mistakes in filling freed slots are most likely to show.
    destroy({0, 63, 64, 100, 149});  // others move into the freed slots
    expectFound("after some left");
    for (size_t i = 1; i < row.size(); i += 3)
        if (row[i].alive) row[i].ball.object->SetActive(false), row[i].on = false;
    // The two strides overlap. Ball 16, for example, is in both, so its object is inactive and its
    // collider disabled at once. Destroyed balls are passed over, because their pointers can no
    // longer be used.
    for (size_t i = 2; i < row.size(); i += 7)
        if (row[i].alive) row[i].ball.collider->SetEnabled(false), row[i].on = false;
    Frames(1);
    expectFound("some switched off");
    // Balls 7 and 130 are switched off at this point and the others are on, so colliders leave in
    // both states.
    destroy({5, 6, 7, 8, 130});
    for (size_t i = 1; i < row.size(); ++i) {
        if (!row[i].alive) continue;
        // Both switches are set for every living ball whichever of them was off; a ball such as 16
        // needs both to count again.
        row[i].ball.object->SetActive(true);
        row[i].ball.collider->SetEnabled(true);
        row[i].on = true;
    }
    expectFound("switched on again");
    // The player sweeps the row: every ball left touches it once.
    Ball player = MakeBall("player", {0, 0, 0}, true, 1.0f);
    size_t alive = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        // The reach is 1 + 0.5 = 1.5 and the balls are 3 apart, so at each stop the player can
        // touch only the ball there. Ten of the 150 were destroyed, which leaves 140 entries.
        player.object->transform()->SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
        Frames(1);
        alive += row[i].alive ? 1 : 0;
    }
    EXPECT_EQ(player.recorder->entered.size(), alive);
}

// A volume with an infinity or a NaN anywhere in its placement or size overlaps nothing; a
// huge but finite one still counts.
TEST_F(PhysicsTest, NonFiniteVolumesOverlapNothing) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    // The defaults describe an ordinary ball that would overlap the player at the origin. Each
    // case spoils one value, so a missing contact can be put down to that value alone.
    struct Case {
        const char* name;
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        glm::quat turn{1, 0, 0, 0};
        glm::vec3 parentScale{1.0f};
        float radius = 0.5f;
        bool counts = false;
    };
    const Case cases[] = {
        {.name = "NaN position", .position = {nan, 0, 0}},
        {.name = "infinite position", .position = {kInf, 0, 0}},
        {.name = "NaN scale", .scale = {1, nan, 1}},
        {.name = "infinite scale", .scale = {1, kInf, 1}},
        {.name = "NaN turn", .turn = {nan, 0, 1, 0}},
        {.name = "NaN parent scale", .parentScale = {nan, 1, 1}},
        {.name = "infinite radius", .radius = kInf},
        {.name = "huge scale", .scale = glm::vec3(1e30f), .counts = true},
    };
    // Each under a moved holder, and (but for the holder's own case) at the top of the
    // scene, where an unturned, unscaled ball is read from its position alone.
    for (const bool onTop : {false, true})
        for (const Case& c : cases) {
            // At the top the ball has no parent to take a scale from, so the case would be an
            // ordinary ball that does count.
            if (onTop && c.parentScale != glm::vec3(1.0f)) continue;
            SCOPED_TRACE(onTop ? "at the top" : "under a holder");
            GameObject* holder = engine.CreateGameObject("holder");
            holder->transform()->SetPosition({3, 0, 0});
            Ball player = MakeBall("player", {0, 0, 0}, true);
            Ball ball =
                MakeBall("ball", {0, 0, 0}, false, 0.5f, onTop ? nullptr : holder->transform());
            eng::Transform* t = ball.object->transform();
            t->SetPosition(c.position);
            t->SetLocalScale(c.scale);
            t->SetLocalRotation(c.turn);
            // Set after the ball is placed, so the ball's local position is worked out under a
            // sound holder and only the resulting volume is affected.
            holder->transform()->SetLocalScale(c.parentScale);
            ball.collider->radius = c.radius;
            Frames(2);
            EXPECT_EQ(player.recorder->entered.size(), c.counts ? 1u : 0u) << c.name;
            const auto found = Physics::OverlapSphere({0, 0, 0}, 1e6f);
            // The query finds the player too, so the ball is counted by itself and not by the size
            // of the result.
            EXPECT_EQ(std::count(found.begin(), found.end(), ball.collider), c.counts ? 1 : 0)
                << c.name;
            engine.Destroy(player.object);
            engine.Destroy(holder);
            Frames(1);
        }
}

TEST_F(PhysicsTest, ARigidbodyThatComesGoesOrMovesAboveAColliderDecidesItsContacts) {
    // The holder starts without a rigidbody, so a below it and b beside it are both static,
    // although they overlap.
    GameObject* holder = engine.CreateGameObject("holder");
    Ball a = MakeBall("a", {0, 0, 0}, false, 0.5f, holder->transform());
    Ball b = MakeBall("b", {0.5f, 0, 0}, false);
    GameObject* mover = engine.CreateGameObject("mover");
    mover->AddComponent<Rigidbody>();
    Frames(2);
    EXPECT_TRUE(b.recorder->entered.empty()) << "no rigidbody on either side";

    auto* added = holder->AddComponent<Rigidbody>();
    Frames(2);
    EXPECT_EQ(b.recorder->entered.size(), 1u) << "a rigidbody added to the parent";

    engine.Destroy(added);
    // Only destruction has been asked for and no frame has ended, so the rigidbody still exists in
    // memory. The pass must already treat it as gone, and the frames after that check the same
    // once it really is.
    physics().Step();
    EXPECT_TRUE(physics().contacts().empty()) << "its rigidbody's destruction asked for";
    Frames(2);
    EXPECT_TRUE(physics().contacts().empty()) << "its rigidbody destroyed";

    // The mover sits at the origin with neither turn nor scale, so the new parent leaves the ball
    // where it was. What changes is the rigidbody found above it, and that alone makes the
    // contact.
    a.object->transform()->SetParent(mover->transform());
    Frames(2);
    EXPECT_EQ(b.recorder->entered.size(), 2u) << "moved under an object with a rigidbody";
    EXPECT_EQ(a.collider->attachedRigidbody(), mover->GetComponent<Rigidbody>());

    // A second pair, 20 away from the first, in which c begins with no parent at all. A lookup
    // that was settled as having no rigidbody must be made again when a parent appears.
    Ball c = MakeBall("c", {20, 0, 0}, false);
    Ball d = MakeBall("d", {20.5f, 0, 0}, false);
    Frames(2);
    EXPECT_TRUE(d.recorder->entered.empty());
    c.object->transform()->SetParent(mover->transform());
    Frames(2);
    EXPECT_EQ(d.recorder->entered.size(), 1u) << "a root object put under one with a rigidbody";
}

TEST_F(PhysicsTest, TurnedBoxesTouchOnlyWhenTheirVolumesDo) {
    // Bounding boxes overlap in both placements; only the nearer one really touches.
    GameObject* fixed = engine.CreateGameObject("fixed");
    fixed->AddComponent<BoxCollider>();
    auto* recorder = fixed->AddComponent<TriggerRecorder>();
    GameObject* mover = engine.CreateGameObject("mover");
    mover->AddComponent<Rigidbody>();
    mover->AddComponent<BoxCollider>();
    mover->transform()->SetEulerAngles({0, 45, 0});

    // With unit boxes, the turned one reaches 0.707 along each axis, and 1.2 - 0.707 = 0.493 lies
    // just inside the fixed box's 0.5. Along the diagonal the centres are 1.70 apart, while the
    // boxes cover 0.707 + 0.5 = 1.207, so there is a gap. At 0.8 the distance is 1.13 and they
    // touch.
    mover->transform()->SetPosition({1.2f, 0, 1.2f});
    Frames(2);
    EXPECT_TRUE(recorder->entered.empty());
    mover->transform()->SetPosition({0.8f, 0, 0.8f});
    Frames(2);
    EXPECT_EQ(recorder->entered.size(), 1u);
}

TEST_F(PhysicsTest, OverlapQueriesFilterByLayerAndNonAllocStopsAtItsBuffer) {
    const int scoreBall = Layers::NameToLayer("Pickup");
    const int barrier = Layers::NameToLayer("Wall");
    auto place = [&](int layer, float angle, float distance) {
        GameObject* go = engine.CreateGameObject("ball");
        go->SetLayer(layer);
        go->transform()->SetPosition({distance * std::sin(angle), 0, distance * std::cos(angle)});
        return go->AddComponent<SphereCollider>(0.5f);
    };
    for (int i = 0; i < 25; ++i) place(scoreBall, 0.25f * i, 5);
    for (int i = 0; i < 5; ++i) place(barrier, 0.25f * i, 8);
    place(scoreBall, 0, 10.6f);                 // just out of reach
    place(scoreBall, 1, 3)->SetEnabled(false);  // switched off
    place(scoreBall, 2, 3)->gameObject()->SetActive(false);
    Collider* late = place(scoreBall, 3, 30);

    const glm::vec3 origin(0.0f);
    EXPECT_EQ(Physics::OverlapSphere(origin, 10, LayerMask::GetMask({"Pickup"})).size(), 25u);
    EXPECT_EQ(Physics::OverlapSphere(origin, 10, LayerMask::GetMask({"Pickup", "Wall"})).size(),
              30u);
    EXPECT_EQ(Physics::OverlapSphere(origin, 10).size(), 30u);
    EXPECT_TRUE(Physics::OverlapSphere(origin, 10, LayerMask::GetMask({"Spare"})).empty());

    // The magnet's buffer of 20: more balls in reach are left out, nothing past the end written.
    Collider* buffer[21] = {};
    Collider* const sentinel = late;
    buffer[20] = sentinel;
    const int found =
        Physics::OverlapSphereNonAlloc(origin, 10, buffer, 20, LayerMask::Of(scoreBall));
    EXPECT_EQ(found, 20);
    EXPECT_EQ(buffer[20], sentinel);
    std::set<Collider*> distinct(buffer, buffer + 20);
    EXPECT_EQ(distinct.size(), 20u);
    for (Collider* c : distinct) EXPECT_EQ(c->gameObject()->layer(), scoreBall);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(origin, 10, buffer, 0), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(origin, 10, nullptr, 20), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(origin, -1, buffer, 20), 0);

    // Queries read the transforms as they are now, not as of the last pass.
    late->transform()->SetPosition({0, 0, 1});
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(origin, 2, buffer, 20, LayerMask::Of(scoreBall)), 1);
    EXPECT_EQ(buffer[0], late);

    // A query of one layer walks that layer's colliders alone: it follows layers that change
    // and colliders that come and go, and finds them in the order a query of every layer does.
    late->gameObject()->SetLayer(barrier);
    EXPECT_TRUE(Physics::OverlapSphere(origin, 2, LayerMask::Of(scoreBall)).empty());
    EXPECT_EQ(Physics::OverlapSphere(origin, 2, LayerMask::Of(barrier)), Colliders{late});
    late->gameObject()->SetLayer(99);  // a bad layer counts as the default one
    EXPECT_EQ(Physics::OverlapSphere(origin, 2, LayerMask::Of(0)), Colliders{late});
    engine.Destroy(
        Physics::OverlapSphere(origin, 10, LayerMask::Of(scoreBall)).front()->gameObject());
    Frames(1);
    place(scoreBall, 0.1f, 4);
    Colliders scoreBalls;
    for (Collider* c : Physics::OverlapSphere(origin, 10))
        if (c->gameObject()->layer() == scoreBall) scoreBalls.push_back(c);
    EXPECT_EQ(scoreBalls.size(), 25u);
    EXPECT_EQ(Physics::OverlapSphere(origin, 10, LayerMask::Of(scoreBall)), scoreBalls);
    // Colliders that come and go with no layer set.
    Collider* plain = engine.CreateGameObject("plain")->AddComponent<SphereCollider>(0.5f);
    EXPECT_EQ(Physics::OverlapSphere(origin, 2, LayerMask::Of(0)), (Colliders{late, plain}));
    engine.Destroy(late->gameObject());
    Frames(1);
    EXPECT_EQ(Physics::OverlapSphere(origin, 2, LayerMask::Of(0)), Colliders{plain});
}

TEST_F(PhysicsTest, LayerNamesMapToIndicesAndMasks) {
    // The engine's own layers, then those named at start.
    const char* const fixed[] = {"Default", "UI", "Mover", "Wall", "Pickup", "Spare"};
    for (int i = 0; i < static_cast<int>(std::size(fixed)); ++i) {
        EXPECT_EQ(Layers::NameToLayer(fixed[i]), i);
        EXPECT_EQ(Layers::LayerToName(i), fixed[i]);
    }
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::LayerToName(32), "");
    const int added = Layers::Define("PhysicsTestLayer");
    EXPECT_GE(added, static_cast<int>(std::size(fixed)));
    EXPECT_EQ(Layers::Define("PhysicsTestLayer"), added);
    EXPECT_EQ(Layers::NameToLayer("PhysicsTestLayer"), added);

    eng::TestLogSink log;
    const LayerMask mask = LayerMask::GetMask({"Wall", "NoSuchLayer", "Pickup"});
    EXPECT_EQ(mask.value, (1u << 3) | (1u << 4));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "unknown physics layer: NoSuchLayer"));
    EXPECT_EQ(Layers::Define(""), -1);
}

// Naming a layer as it is named does nothing; every clash is refused and leaves each name
// where it was, so no layer ever changes its name under the objects on it.
TEST_F(PhysicsTest, NamingALayerNeverRenamesOneOrMovesAName) {
    eng::TestLogSink log;
    EXPECT_TRUE(Layers::Name(3, "Wall"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    struct Refused {
        int layer;
        const char* name;
        const char* error;
    };
    const Refused refused[] = {
        {3, "Fence", "physics layer 3 \"Fence\" is already named \"Wall\""},
        {0, "Ground", "physics layer 0 \"Ground\" is already named \"Default\""},
        {20, "Wall", "physics layer 20 \"Wall\": layer 3 has that name"},
        {32, "Outside", "cannot name physics layer 32 \"Outside\""},
        {-1, "Below", "cannot name physics layer -1 \"Below\""},
        {21, "", "cannot name physics layer 21 \"\""},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(Layers::Name(r.layer, r.name)) << r.error;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, r.error)) << r.error;
    }
    EXPECT_EQ(Layers::LayerToName(3), "Wall");
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(Layers::LayerToName(20), "");
    EXPECT_EQ(Layers::NameToLayer("Fence"), -1);
    EXPECT_EQ(Layers::NameToLayer("Wall"), 3);

    EXPECT_TRUE(Layers::Name(30, "PhysicsTestNamed")) << "a free index takes the name";
    EXPECT_EQ(Layers::NameToLayer("PhysicsTestNamed"), 30);
    EXPECT_EQ(Layers::Define("PhysicsTestNamed"), 30);
}

// The grid must find exactly the contacts of a pass over every pair, whatever the cell size,
// with spheres and turned, scaled boxes, compound bodies, huge volumes, solid volumes,
// ignored layers and switched-off objects in the mix: through the cells of few and of many
// active colliders, over a reach wide enough to stretch the cells, too.
TEST_F(PhysicsTest, GridFindsTheSameContactsAsAllPairs) {
    Physics::IgnoreLayerCollision(Layers::NameToLayer("Wall"), Layers::NameToLayer("Mover"));
    struct Mix {
        unsigned seed;
        size_t maxActive;  // colliders with a rigidbody
        size_t minContacts;
        float fieldRadius;
    };
    const Mix mixes[] = {{1, 300, 20, 50}, {2, 300, 20, 50}, {3, 300, 20, 50}, {4, 1, 3, 50},
                         {5, 6, 10, 50},   {6, 6, 100, 8},   {7, 64, 20, 50},  {8, 30, 30, 20},
                         {9, 64, 2, 3000}, {10, 65, 20, 50}};
    for (const auto [seed, maxActive, minContacts, fieldRadius] : mixes) {
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        auto chance = [&](float p) { return uniform(0, 1) < p; };
        std::vector<GameObject*> bodies;
        std::vector<GameObject*> created;
        size_t active = 0;
        for (int i = 0; i < 300; ++i) {
            eng::Transform* parent = nullptr;
            if (!bodies.empty() && active < maxActive && chance(0.15f))
                parent = bodies[static_cast<size_t>(
                                    uniform(0, static_cast<float>(bodies.size()) - 0.01f))]
                             ->transform();
            GameObject* go = engine.CreateGameObject("item", parent);
            if (!parent) created.push_back(go);
            const float angle = uniform(0, 6.2832f);
            const float distance = fieldRadius * std::sqrt(uniform(0, 1));
            go->transform()->SetPosition(
                {distance * std::sin(angle), uniform(-1, 1), distance * std::cos(angle)});
            go->transform()->SetEulerAngles(
                {chance(0.2f) ? uniform(0, 90) : 0, uniform(0, 360), 0});
            go->transform()->SetLocalScale(
                glm::vec3(uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)));
            go->SetLayer(static_cast<int>(uniform(0, 6.99f)));
            if (!parent && active < maxActive && chance(0.2f)) {
                go->AddComponent<Rigidbody>();
                bodies.push_back(go);
            }
            if (parent || (!bodies.empty() && bodies.back() == go)) ++active;
            Collider* c = nullptr;
            if (chance(0.6f)) {
                c = go->AddComponent<SphereCollider>(chance(0.01f) ? 40.0f : uniform(0.2f, 3));
            } else {
                c = go->AddComponent<BoxCollider>(
                    glm::vec3(uniform(0.2f, 6), uniform(0.2f, 2), uniform(0.2f, 6)));
            }
            c->center = {uniform(-1, 1), 0, uniform(-1, 1)};
            c->isTrigger = !chance(0.1f);
            if (chance(0.05f)) go->SetActive(false);
        }
        for (float cell : {0.5f, 4.0f, 25.0f}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", cell " + std::to_string(cell));
            physics().SetCellSize(cell);
            physics().SetBroadphase(eng::Broadphase::Grid);
            physics().Step();
            const std::vector<eng::ContactPair> grid = physics().contacts();
            physics().SetBroadphase(eng::Broadphase::AllPairs);
            physics().Step();
            const std::vector<eng::ContactPair>& all = physics().contacts();
            EXPECT_GE(all.size(), minContacts);
            ASSERT_EQ(grid.size(), all.size());
            for (size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(grid[i].a, all[i].a);
                EXPECT_EQ(grid[i].b, all[i].b);
            }
        }
        for (GameObject* go : created) engine.Destroy(go);
        Frames(1);
    }
}

// What reaches the callbacks, pass after pass while everything moves, against a reference
// worked out pair by pair from the rules alone: the new contacts of a pass in the order
// their colliders were made, each delivered to the earlier collider's side first (its own
// object, then its rigidbody's object), whatever the number of moving bodies, around 64 and
// far past it, and with moving bodies wider than many cells.
TEST_F(PhysicsTest, DeliversNewContactsInOrderForAnyNumberOfMovers) {
    struct Field {
        int movers;
        int passive;
        float radius;
        float cell;
        bool wideMover;  // one mover as wide as the field, over many cells
    };
    const Field fields[] = {
        {0, 100, 10, 4, false},     {1, 200, 15, 4, false},   {20, 300, 20, 4, false},
        {63, 300, 20, 4, false},    {64, 300, 20, 4, false},  {65, 300, 20, 4, false},
        {66, 300, 20, 0.5f, false}, {130, 400, 25, 4, false}, {400, 500, 30, 4, false},
        {65, 300, 20, 4, true},     {200, 300, 40, 2, true}};
    const int player = Layers::NameToLayer("Mover");
    const int barrier = Layers::NameToLayer("Wall");
    const int scoreBall = Layers::NameToLayer("Pickup");
    Physics::IgnoreLayerCollision(player, player);

    struct Delivery {
        GameObject* to;
        Collider* other;
        bool operator==(const Delivery&) const = default;
    };
    std::vector<Delivery> delivered;
    struct Logger : eng::Component {
        void OnTriggerEnter(Collider* other) override { log->push_back({gameObject(), other}); }
        std::vector<Delivery>* log = nullptr;
    };

    for (const Field& field : fields) {
        // Plain copies: lambdas below use them (clang 14 cannot capture structured bindings).
        const int movers = field.movers;
        const int passive = field.passive;
        const float radius = field.radius;
        const float cell = field.cell;
        const bool wideMover = field.wideMover;
        SCOPED_TRACE(std::to_string(movers) + " movers, " + std::to_string(passive) +
                     " passive, cell " + std::to_string(cell));
        physics().SetCellSize(cell);
        std::mt19937 rng(static_cast<unsigned>(movers * 7 + passive));
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        const auto place = [&] {
            const float angle = uniform(0, 6.2832f);
            const float distance = radius * std::sqrt(uniform(0, 1));
            return glm::vec3(distance * std::sin(angle), uniform(-0.3f, 0.3f),
                             distance * std::cos(angle));
        };
        std::vector<GameObject*> tops;
        std::vector<Collider*> colliders;  // in the order they were made
        const auto addLogger = [&](GameObject* go) {
            go->AddComponent<Logger>()->log = &delivered;
        };
        // Movers and field objects made in turn, so that the order of making mixes them.
        for (int made = 0, moversMade = 0; made < movers + passive; ++made) {
            const bool mover =
                moversMade < movers && (made - moversMade >= passive || uniform(0, 1) < 0.5f);
            GameObject* go = engine.CreateGameObject(mover ? "mover" : "field");
            go->transform()->SetPosition(place());
            go->transform()->SetEulerAngles({0, uniform(0, 360), 0});
            tops.push_back(go);
            addLogger(go);
            if (mover) {
                ++moversMade;
                go->SetLayer(player);
                go->AddComponent<Rigidbody>();
                const bool wide = wideMover && moversMade == 1;
                colliders.push_back(
                    go->AddComponent<SphereCollider>(wide ? radius : uniform(0.3f, 1)));
                if (moversMade % 5 == 0) {  // a compound body: a box on a child
                    GameObject* part = engine.CreateGameObject("part", go->transform());
                    part->SetLayer(barrier);
                    part->transform()->SetLocalPosition({1, 0, 0});
                    addLogger(part);
                    colliders.push_back(part->AddComponent<BoxCollider>(glm::vec3(1, 1, 0.5f)));
                }
            } else if (uniform(0, 1) < 0.7f) {
                go->SetLayer(scoreBall);
                colliders.push_back(go->AddComponent<SphereCollider>(uniform(0.3f, 1.5f)));
                colliders.back()->isTrigger = uniform(0, 1) < 0.9f;
            } else {
                go->SetLayer(barrier);
                colliders.push_back(
                    go->AddComponent<BoxCollider>(glm::vec3(uniform(0.5f, 3), 1, 0.8f)));
            }
        }

        // The reference: every pair that may touch and does, by the rules alone.
        const auto touching = [&] {
            std::set<std::pair<size_t, size_t>> pairs;
            for (size_t i = 0; i < colliders.size(); ++i) {
                for (size_t j = i + 1; j < colliders.size(); ++j) {
                    Collider* a = colliders[i];
                    Collider* b = colliders[j];
                    if (a->attachedRigidbody() == b->attachedRigidbody()) continue;
                    if (!a->isTrigger && !b->isTrigger) continue;
                    if (Physics::GetIgnoreLayerCollision(a->gameObject()->layer(),
                                                         b->gameObject()->layer()))
                        continue;
                    if (a->bounds().Intersects(b->bounds()) &&
                        eng::Overlaps(a->worldShape(), b->worldShape()))
                        pairs.insert({i, j});
                }
            }
            return pairs;
        };
        std::set<std::pair<size_t, size_t>> before;
        size_t newContacts = 0;
        for (int pass = 0; pass < 4; ++pass) {
            for (size_t t = 0; t < tops.size(); ++t) {  // movers sweep, the rest drift
                const bool mover = tops[t]->name() == "mover";
                const glm::vec3 step = mover ? glm::vec3(uniform(-2, 2), 0, uniform(-2, 2))
                                             : glm::vec3(uniform(-0.1f, 0.1f), 0, 0);
                tops[t]->transform()->SetPosition(tops[t]->transform()->position() + step);
            }
            const std::set<std::pair<size_t, size_t>> now = touching();
            std::vector<Delivery> expected;
            const auto deliverTo = [&](Collider* self, Collider* other) {
                expected.push_back({self->gameObject(), other});
                Rigidbody* rigidbody = self->attachedRigidbody();
                if (rigidbody && rigidbody->gameObject() != self->gameObject())
                    expected.push_back({rigidbody->gameObject(), other});
            };
            for (const auto& [i, j] : now) {  // ordered by the earlier collider, then the later
                if (before.count({i, j})) continue;
                deliverTo(colliders[i], colliders[j]);
                deliverTo(colliders[j], colliders[i]);
                ++newContacts;
            }
            delivered.clear();
            physics().Step();
            ASSERT_EQ(delivered.size(), expected.size()) << "pass " << pass;
            for (size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(delivered[k], expected[k]) << "pass " << pass << ", delivery " << k;
            EXPECT_EQ(physics().contacts().size(), now.size());
            before = now;
        }
        if (movers > 0) {
            EXPECT_GE(newContacts, static_cast<size_t>(movers / 4 + 1));
        }
        for (GameObject* go : tops) engine.Destroy(go);
        Frames(1);
    }
}

// Extents that overlap share a cell at any reach, even one too wide for floats, so they are
// found; extents that do not meet, or lie outside the reach, are not.
TEST(ActiveCellGridTest, OverlappingExtentsShareACellAtAnyReach) {
    struct Case {
        float reach;  // the active bodies sit at -reach and +reach
        float cell;
    };
    const Case cases[] = {{50, 4}, {50, 0.01f}, {1e6f, 4}, {3e38f, 4}};
    for (const auto [reach, cell] : cases) {
        SCOPED_TRACE("reach " + std::to_string(reach) + ", cell " + std::to_string(cell));
        eng::ActiveCellGrid grid;
        grid.Begin(-reach, -reach, reach, reach, cell);
        grid.AddActive(-reach, -reach, -reach + 1, -reach + 1);
        grid.AddActive(reach - 1, reach - 1, reach, reach);
        grid.AddActive(-0.5f, -0.5f, 0.5f, 0.5f);
        const auto candidates = [&](float minX, float minZ, float maxX, float maxZ) {
            const std::span<const uint32_t> found = grid.Meeting(minX, minZ, maxX, maxZ);
            return std::vector<uint32_t>(found.begin(), found.end());
        };
        const auto has = [](const std::vector<uint32_t>& found, uint32_t a) {
            return std::count(found.begin(), found.end(), a) == 1;
        };
        const std::vector<uint32_t> corner = candidates(reach, reach, reach * 2, reach * 2);
        EXPECT_TRUE(has(candidates(-reach, -reach, -reach, -reach), 0));
        EXPECT_TRUE(has(corner, 1));
        EXPECT_TRUE(has(candidates(0.5f, 0.5f, 0.5f, 0.5f), 2));
        EXPECT_EQ(corner, std::vector<uint32_t>{1});  // the cell's others do not meet it
        EXPECT_TRUE(candidates(-reach * 2, 0, -reach * 1.5f, 0).empty());  // left of the reach
        EXPECT_TRUE(candidates(0, reach * 1.5f, 0, reach * 2).empty());    // beyond it on z
    }
}

}  // namespace
