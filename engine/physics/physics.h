#pragma once
// Trigger physics: finds which trigger volumes touch, delivers OnTriggerEnter for contacts
// that are new since the last pass, and answers sphere overlap queries.
//
// The trigger pass (Step, once per frame) works in four stages:
//   1. gather the enabled colliders of live, active objects: those with a Rigidbody, with
//      their world volumes and the box that holds all of them, and the others;
//   2. find candidate pairs: the active colliders go into a grid of cells on the x-z plane
//      over that box, which each other collider looks up (ActiveCellGrid), so the cost
//      grows with the number of colliders alone; or every pair, for checking;
//   3. keep the pairs that may touch (one side has a Rigidbody, they do not share it, one
//      side is a trigger, their layers collide) and do touch, as this pass's contact set;
//   4. compare with the last pass's set and deliver each new contact, after the whole set
//      is known: OnTriggerEnter(other) on every live component of each side's object, and
//      of the side's Rigidbody object when that is another object. Before each call the
//      contact is checked to still stand, as a callback may destroy or switch off things.
// New contacts of one pass are delivered in the order their colliders were added (a
// collider switched on again counts as newest), the earlier collider's side first.
// A pair that stops touching, or whose collider is switched off, leaves the set; touching
// again later is a new contact. Buffers are kept between passes: a warm pass allocates
// nothing. Each collider keeps its world volume and its rigidbody lookup until its
// transforms, its own values or the set of rigidbodies change, so passes and queries over a
// field that stands still work nothing out again.
//
// Game code reaches the running engine's physics through the static functions below.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/active_cell_grid.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/shapes.h"

namespace eng {

class GameObject;

// Two touching colliders; `a` is the one with the lower contact serial.
struct ContactPair {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
};

enum class Broadphase {
    Grid,      // the cells of the active colliders (the default)
    AllPairs,  // every pair: the reference the grid is checked against
};

class Physics {
public:
    static constexpr float kDefaultCellSize = 4.0f;

    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The trigger pass of one frame.
    void Step();

    // Queries on the running engine, from the current transforms; only enabled colliders on
    // active objects whose layer is in `mask`. Touching the sphere counts.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask = LayerMask::Everything());
    // The same into `results` (emptied first), whose room is reused: no allocation once it
    // has held as many as it finds.
    static void OverlapSphere(const glm::vec3& center, float radius,
                              std::vector<Collider*>& results,
                              LayerMask mask = LayerMask::Everything());
    // Writes at most `size` colliders into `results` and returns how many; allocates nothing.
    static int OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results,
                                     int size, LayerMask mask = LayerMask::Everything());

    // The layer collision matrix of the running engine (every pair collides at first).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Settings.
    float cellSize() const { return cellSize_; }
    void SetCellSize(float size);  // above 0; other values are refused with a warning
    Broadphase broadphase() const { return broadphase_; }
    void SetBroadphase(Broadphase mode) { broadphase_ = mode; }

    // The contact set of the last pass, ordered by key. Pointers are valid until the end of
    // the frame in which a collider is destroyed.
    const std::vector<ContactPair>& contacts() const { return contacts_; }
    size_t colliderCount() const { return colliders_.size(); }
    // The Rigidbody on `object` or its nearest ancestor that has one, or null.
    Rigidbody* AttachedRigidbody(const GameObject& object) const;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Body {
        Collider* collider;
        Rigidbody* rigidbody;
        const WorldShape* shape;  // the collider's kept volume; stays put during the pass
        Bounds bounds;            // its bounds, at hand for the pair tests
        uint32_t serial;
        int layer;
        bool trigger;
    };
    struct Entry {  // a new contact waiting for delivery; nulled if a side is unregistered
        Collider* a;
        Collider* b;
        uint32_t serialA;
        uint32_t serialB;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    void RenewContactSerial(Collider& collider);
    void ReservePassBuffers();
    void MarkCandidate(Collider& collider);
    // Calls fn(collider) for every registered collider that takes part now (enabled, on an
    // active object, alive), in registry order. Only candidates are looked at: a collider is
    // one from its registration and whenever it is switched on; one found not taking part
    // stops being one.
    // `skip(collider)` true passes over a collider before anything else is looked at.
    struct SkipNone {
        bool operator()(const Collider&) const { return false; }
    };
    template <class Fn, class Skip = SkipNone>
    void ForEachTakingPart(Fn&& fn, Skip&& skip = {}) const;

    // AttachedRigidbody for a collider's object, kept on the collider between passes.
    Rigidbody* KeptRigidbody(const Collider& collider) const;
    bool CollidesWith(int layerA, int layerB) const;
    int LayerOf(Collider& collider);  // a valid index; a bad one reads as Default (warned once)
    void RenewPartition();
    void GatherActive();
    void PairThroughCells();
    void PairAll();  // every pair, for checking
    void AddBody(Collider& c, Rigidbody* rigidbody, const Collider::KeptShape& kept);
    void ConsiderPair(uint32_t i, uint32_t j);
    void FindNewContacts();
    // Entries are named by index: callbacks may move the buffer that holds them.
    void Deliver(size_t index);
    bool ContactStands(size_t index) const;
    void DeliverToObject(GameObject& object, Collider* other, size_t index);

    template <class Emit>
    void QuerySphere(const glm::vec3& center, float radius, LayerMask mask, Emit&& emit) const;
    // The colliders on `layer` (an invalid layer counts as 0), in registry order.
    std::span<Collider* const> CollidersOnLayer(int layer) const;

    std::vector<Collider*> colliders_;
    // colliders_ ordered by layer, each layer's in registry order, layer i from
    // layerStart_[i]: for queries of one layer. Worked out again when the registry or any
    // object's layer has changed.
    mutable std::vector<Collider*> byLayer_;
    mutable std::array<uint32_t, Layers::kCount + 1> layerStart_{};
    mutable bool byLayerStale_ = true;
    mutable uint64_t byLayerLayerVersion_ = 0;
    // Bit i: colliders_[i] may take part (every collider that does has its bit set).
    mutable std::vector<uint64_t> candidates_;
    // Rigidbodies by owning object, ordered by the object's address for lookup.
    std::vector<std::pair<const GameObject*, Rigidbody*>> rigidbodies_;
    uint64_t rigidbodyVersion_ = 0;  // changes whenever a rigidbody comes or goes
    uint32_t nextSerial_ = 1;
    std::array<uint32_t, Layers::kCount> ignoredLayers_{};  // bit j of [i]: i and j ignore
    float cellSize_ = kDefaultCellSize;
    Broadphase broadphase_ = Broadphase::Grid;

    // Per-pass buffers, kept to avoid allocating.
    std::vector<Body> bodies_;
    // The colliders that took part when last looked at, split by whether they have a
    // rigidbody; kept while nothing that decides it changes (see RenewPartition).
    struct ActiveCollider {
        Collider* collider;
        Rigidbody* rigidbody;
    };
    std::vector<ActiveCollider> activeColliders_;
    std::vector<Collider*> passiveColliders_;
    bool partitionStale_ = true;
    uint64_t partitionRigidbodyVersion_ = 0;
    uint64_t partitionHierarchyVersion_ = 0;
    Bounds reach_;  // the box that holds every active body, during a pass
    ActiveCellGrid cells_;
    std::vector<ContactPair> found_;     // this pass, then swapped into contacts_
    std::vector<ContactPair> contacts_;  // the last pass's set
    std::vector<Entry> entries_;
    bool stepping_ = false;
};

}  // namespace eng
