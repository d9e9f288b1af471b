#include "engine/physics/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {
namespace {

uint64_t PairKey(uint32_t low, uint32_t high) {
    return (uint64_t{low} << 32) | high;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Colliders take part in passes and queries while they count as active and enabled.
bool TakesPart(const Collider& c) {
    return c.isActiveAndEnabled();
}

}  // namespace

Physics::Physics() = default;
Physics::~Physics() = default;

// ---- registration ----------------------------------------------------------------------

namespace {

bool Bit(const std::vector<uint64_t>& bits, size_t i) {
    return (bits[i / 64] >> (i % 64)) & 1u;
}
void SetBit(std::vector<uint64_t>& bits, size_t i, bool on) {
    const uint64_t mask = uint64_t{1} << (i % 64);
    bits[i / 64] = on ? bits[i / 64] | mask : bits[i / 64] & ~mask;
}

}  // namespace

void Physics::Register(Collider& collider) {
    collider.registryIndex_ = colliders_.size();
    collider.contactSerial_ = nextSerial_++;
    colliders_.push_back(&collider);
    candidates_.resize((colliders_.size() + 63) / 64);
    SetBit(candidates_, collider.registryIndex_, true);
    partitionStale_ = true;
    byLayerStale_ = true;
    ReservePassBuffers();
}

namespace {

template <class T>
void ReserveFor(std::vector<T>& buffer, size_t count) {
    if (buffer.capacity() < count) buffer.reserve(std::max(count, 2 * buffer.capacity()));
}

}  // namespace

void Physics::ReservePassBuffers() {
    // The pass buffers grow with the registry (when something is created), not in a later
    // pass that happens to gather more than ever before; as many contacts as colliders is
    // the usual high mark.
    const size_t n = colliders_.size();
    ReserveFor(bodies_, n);
    ReserveFor(activeColliders_, n);
    ReserveFor(passiveColliders_, n);
    ReserveFor(byLayer_, n);
    ReserveFor(found_, n);
    ReserveFor(contacts_, n);
    ReserveFor(entries_, n);
    cells_.Reserve(n);
}

void Physics::MarkCandidate(Collider& collider) {
    const size_t index = collider.registryIndex_;
    if (index < colliders_.size() && colliders_[index] == &collider) {
        SetBit(candidates_, index, true);
        partitionStale_ = true;
    }
}

void Physics::Unregister(Collider& collider) {
    const size_t index = collider.registryIndex_;
    if (index >= colliders_.size() || colliders_[index] != &collider) return;
    Collider* last = colliders_.back();
    colliders_[index] = last;
    last->registryIndex_ = index;
    SetBit(candidates_, index, Bit(candidates_, colliders_.size() - 1));
    SetBit(candidates_, colliders_.size() - 1, false);
    colliders_.pop_back();
    candidates_.resize((colliders_.size() + 63) / 64);
    partitionStale_ = true;
    byLayerStale_ = true;
    // Its memory may go before the next pass (at the latest at the end of the frame): no
    // contact, and no entry still waiting for delivery, may keep pointing at it.
    std::erase_if(contacts_,
                  [&](const ContactPair& p) { return p.a == &collider || p.b == &collider; });
    for (Entry& e : entries_)
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
}

void Physics::Register(Rigidbody& rigidbody) {
    const GameObject* owner = rigidbody.gameObject();
    auto at =
        std::upper_bound(rigidbodies_.begin(), rigidbodies_.end(), owner,
                         [](const GameObject* o, const auto& entry) { return o < entry.first; });
    rigidbodies_.insert(at, {owner, &rigidbody});
    ++rigidbodyVersion_;
}

void Physics::Unregister(Rigidbody& rigidbody) {
    std::erase_if(rigidbodies_, [&](const auto& entry) { return entry.second == &rigidbody; });
    ++rigidbodyVersion_;
}

inline Rigidbody* Physics::KeptRigidbody(const Collider& collider) const {
    // The answer holds while the registry and the hierarchy stay as they were and the
    // rigidbody found is alive: a destroyed one never comes back.
    Collider::KeptRigidbody& kept = collider.keptRigidbody_;
    const uint64_t hierarchyVersion = Transform::hierarchyVersion();
    if (kept.valid && kept.registryVersion == rigidbodyVersion_ &&
        kept.hierarchyVersion == hierarchyVersion && (!kept.rigidbody || kept.rigidbody->IsAlive()))
        return kept.rigidbody;
    kept.rigidbody = AttachedRigidbody(*collider.gameObject());
    kept.registryVersion = rigidbodyVersion_;
    kept.hierarchyVersion = hierarchyVersion;
    kept.valid = true;
    return kept.rigidbody;
}

void Physics::RenewContactSerial(Collider& collider) {
    collider.contactSerial_ = nextSerial_++;
}

Rigidbody* Physics::AttachedRigidbody(const GameObject& object) const {
    if (rigidbodies_.empty()) return nullptr;
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        const GameObject* owner = t->gameObject();
        auto it = std::lower_bound(
            rigidbodies_.begin(), rigidbodies_.end(), owner,
            [](const auto& entry, const GameObject* o) { return entry.first < o; });
        for (; it != rigidbodies_.end() && it->first == owner; ++it)
            if (it->second->IsAlive()) return it->second;
    }
    return nullptr;
}

// ---- settings and the layer matrix -------------------------------------------------------

void Physics::SetCellSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::Warning("physics grid cell size must be above 0; keeping " +
                     std::to_string(cellSize_));
        return;
    }
    cellSize_ = size;
}

bool Physics::CollidesWith(int layerA, int layerB) const {
    return (ignoredLayers_[static_cast<size_t>(layerA)] & (1u << static_cast<unsigned>(layerB))) ==
           0;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!Layers::IsValid(layerA) || !Layers::IsValid(layerB)) {
        Log::Warning("IgnoreLayerCollision: layers must be between 0 and 31, got " +
                     std::to_string(layerA) + " and " + std::to_string(layerB));
        return;
    }
    auto& rows = Engine::Get().physics().ignoredLayers_;
    const auto a = static_cast<size_t>(layerA);
    const auto b = static_cast<size_t>(layerB);
    if (ignore) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!Layers::IsValid(layerA) || !Layers::IsValid(layerB)) return false;
    return !Engine::Get().physics().CollidesWith(layerA, layerB);
}

int Physics::LayerOf(Collider& collider) {
    const int layer = collider.gameObject()->layer();
    if (Layers::IsValid(layer)) return layer;
    if (!collider.warnedBadLayer_) {
        collider.warnedBadLayer_ = true;
        Log::Warning("collider on '" + collider.gameObject()->name() + "' has physics layer " +
                     std::to_string(layer) + ", outside 0 to 31; it counts as Default");
    }
    return 0;
}

// ---- the trigger pass ------------------------------------------------------------------

void Physics::Step() {
    if (stepping_) {
        Log::Warning("Physics::Step called from a trigger callback; ignored");
        return;
    }
    stepping_ = true;
    GatherActive();
    found_.clear();
    if (!bodies_.empty()) {
        if (broadphase_ == Broadphase::Grid)
            PairThroughCells();
        else
            PairAll();
    }
    std::sort(found_.begin(), found_.end(),
              [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    FindNewContacts();
    std::swap(contacts_, found_);
    // Delivery comes last, when the whole set is known; callbacks may change anything.
    for (size_t i = 0; i < entries_.size(); ++i) Deliver(i);
    entries_.clear();
    stepping_ = false;
}

template <class Fn, class Skip>
void Physics::ForEachTakingPart(Fn&& fn, Skip&& skip) const {
    for (size_t word = 0; word < candidates_.size(); ++word) {
        for (uint64_t bits = candidates_[word]; bits != 0; bits &= bits - 1) {
            const size_t index = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            Collider* c = colliders_[index];
            if (skip(*c)) continue;
            if (!TakesPart(*c)) {
                candidates_[word] &= ~(uint64_t{1} << (index % 64));
                continue;
            }
            if (!fn(c)) return;
        }
    }
}

void Physics::RenewPartition() {
    // Which colliders have a rigidbody changes only with the registry, the rigidbodies, the
    // hierarchy or a collider switched on; the lists are worked out again then.
    const uint64_t hierarchyVersion = Transform::hierarchyVersion();
    if (!partitionStale_ && partitionRigidbodyVersion_ == rigidbodyVersion_ &&
        partitionHierarchyVersion_ == hierarchyVersion) {
        // A rigidbody whose destruction is requested stops counting at once, before it
        // leaves the registry at the end of the frame.
        bool rigidbodiesAlive = true;
        for (const ActiveCollider& a : activeColliders_)
            rigidbodiesAlive = rigidbodiesAlive && a.rigidbody->IsAlive();
        if (rigidbodiesAlive) return;
    }
    activeColliders_.clear();
    passiveColliders_.clear();
    ForEachTakingPart([&](Collider* c) {
        if (Rigidbody* rigidbody = KeptRigidbody(*c))
            activeColliders_.push_back({c, rigidbody});
        else
            passiveColliders_.push_back(c);
        return true;
    });
    partitionStale_ = false;
    partitionRigidbodyVersion_ = rigidbodyVersion_;
    partitionHierarchyVersion_ = hierarchyVersion;
}

void Physics::GatherActive() {
    // Only a pair with a rigidbody on one side can touch. The colliders that have one become
    // the first bodies, with the box that holds all of them; the others are looked at by
    // the pairing, their volumes not yet worked out.
    RenewPartition();
    bodies_.clear();
    reach_ = {glm::vec3(std::numeric_limits<float>::infinity()),
              glm::vec3(-std::numeric_limits<float>::infinity())};
    for (const ActiveCollider& a : activeColliders_) {
        if (!TakesPart(*a.collider)) continue;
        const Collider::KeptShape& kept = a.collider->Shape();
        if (!kept.finite) continue;  // finite shapes have finite bounds: `reach_` stays so
        AddBody(*a.collider, a.rigidbody, kept);
        reach_.min = glm::min(reach_.min, kept.shape.bounds.min);
        reach_.max = glm::max(reach_.max, kept.shape.bounds.max);
    }
}

void Physics::PairThroughCells() {
    // The active bodies go into the cells; a passive body becomes a body only when its box
    // meets one's on the x-z plane (found through the cells it covers), and is paired with
    // just those. Most passive colliders are far from every active one and are passed over
    // before their volumes are renewed.
    const auto active = static_cast<uint32_t>(bodies_.size());
    cells_.Begin(reach_.min.x, reach_.min.z, reach_.max.x, reach_.max.z, cellSize_);
    for (uint32_t i = 0; i < active; ++i) {
        const Bounds& b = bodies_[i].bounds;
        cells_.AddActive(b.min.x, b.min.z, b.max.x, b.max.z);
    }
    for (uint32_t j = 1; j < active; ++j) {  // each active body with the earlier ones
        const Bounds& b = bodies_[j].bounds;
        for (const uint32_t i : cells_.Meeting(b.min.x, b.min.z, b.max.x, b.max.z))
            if (i < j) ConsiderPair(i, j);
    }
    const auto addPassive = [&](Collider& c, const Collider::KeptShape& kept,
                                std::span<const uint32_t> near) {
        const auto index = static_cast<uint32_t>(bodies_.size());
        AddBody(c, nullptr, kept);
        for (const uint32_t i : near) ConsiderPair(i, index);
    };
    for (Collider* c : passiveColliders_) {
        if (!TakesPart(*c)) continue;
        // The rough volume first: most passive colliders are far from every active one. Most
        // give their place without their kept volume (a sphere's box is then its own). The
        // two ways are written out apart: one tail reading either box through a pointer
        // cost a twentieth of the frame.
        glm::vec3 at;
        float reach;
        if (const Collider::Quick quick = c->QuickPlace(at, reach);
            quick != Collider::Quick::kNone) {
            const Bounds box = Collider::SphereBox(at, reach);
            std::span<const uint32_t> near =
                cells_.Meeting(box.min.x, box.min.z, box.max.x, box.max.z);
            if (near.empty()) continue;
            const Collider::KeptShape& kept = c->Shape();
            if (!kept.finite) continue;
            if (quick == Collider::Quick::kAround) {  // the box itself may meet fewer
                const Bounds& tight = kept.shape.bounds;
                near = cells_.Meeting(tight.min.x, tight.min.z, tight.max.x, tight.max.z);
                if (near.empty()) continue;
            }
            addPassive(*c, kept, near);
            continue;
        }
        // `kept` is the collider's own record, so it shows a renewal made below.
        const Collider::KeptShape& kept = c->CoarseShape();
        if (!kept.finite) continue;
        const Bounds& b = kept.rough();
        std::span<const uint32_t> near = cells_.Meeting(b.min.x, b.min.z, b.max.x, b.max.z);
        if (near.empty()) continue;
        if (!kept.full) {  // near one: the volume itself, which may meet fewer
            if (!c->Shape().finite) continue;
            const Bounds& tight = kept.shape.bounds;
            near = cells_.Meeting(tight.min.x, tight.min.z, tight.max.x, tight.max.z);
            if (near.empty()) continue;
        }
        addPassive(*c, kept, near);
    }
}

void Physics::PairAll() {
    // The check over every pair: every passive body inside the box of the active ones
    // becomes a body, and every pair of bodies is considered.
    for (Collider* c : passiveColliders_) {
        if (!TakesPart(*c)) continue;
        const Collider::KeptShape& kept = c->Shape();
        if (kept.finite && reach_.Intersects(kept.shape.bounds)) AddBody(*c, nullptr, kept);
    }
    const auto count = static_cast<uint32_t>(bodies_.size());
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t j = i + 1; j < count; ++j) ConsiderPair(i, j);
}

inline void Physics::AddBody(Collider& c, Rigidbody* rigidbody, const Collider::KeptShape& kept) {
    // Filled field by field where it lies: a body built aside and copied in is read back in
    // wider pieces than it was written, which stalls.
    Body& body = bodies_.emplace_back();
    body.collider = &c;
    body.rigidbody = rigidbody;
    body.shape = &kept.shape;
    body.bounds = kept.shape.bounds;
    body.serial = c.contactSerial_;
    body.layer = LayerOf(c);
    body.trigger = c.isTrigger;
}

void Physics::ConsiderPair(uint32_t i, uint32_t j) {
    const Body& a = bodies_[i];
    const Body& b = bodies_[j];
    if (a.rigidbody == b.rigidbody) return;  // neither has one, or both share it
    if (!a.trigger && !b.trigger) return;
    if (!CollidesWith(a.layer, b.layer)) return;
    if (!a.bounds.Intersects(b.bounds) || !Overlaps(*a.shape, *b.shape)) return;
    const bool aFirst = a.serial < b.serial;
    const Body& low = aFirst ? a : b;
    const Body& high = aFirst ? b : a;
    found_.push_back({PairKey(low.serial, high.serial), low.collider, high.collider});
}

void Physics::FindNewContacts() {
    // Both sets are ordered by key: one merge walk finds the pairs that are new.
    entries_.clear();
    size_t k = 0;
    for (const ContactPair& p : found_) {
        while (k < contacts_.size() && contacts_[k].key < p.key) ++k;
        if (k < contacts_.size() && contacts_[k].key == p.key) continue;
        entries_.push_back({p.a, p.b, static_cast<uint32_t>(p.key >> 32),
                            static_cast<uint32_t>(p.key & 0xffffffffu)});
    }
}

bool Physics::ContactStands(size_t index) const {
    // Read where the entry lies now: a collider created by a callback grows the pass
    // buffers, which moves them (and Unregister nulls the moved copy).
    const Entry& e = entries_[index];
    return e.a && e.b && e.a->isActiveAndEnabled() && e.b->isActiveAndEnabled() &&
           e.a->contactSerial_ == e.serialA && e.b->contactSerial_ == e.serialB;
}

void Physics::Deliver(size_t index) {
    const Entry entry = entries_[index];  // the sides, used only while the contact stands
    const std::pair<Collider*, Collider*> sides[] = {{entry.a, entry.b}, {entry.b, entry.a}};
    for (const auto& [self, other] : sides) {
        if (!ContactStands(index)) return;
        GameObject& object = *self->gameObject();
        DeliverToObject(object, other, index);
        if (!ContactStands(index)) return;
        Rigidbody* rigidbody = AttachedRigidbody(object);
        if (rigidbody && rigidbody->gameObject() != &object)
            DeliverToObject(*rigidbody->gameObject(), other, index);
    }
}

void Physics::DeliverToObject(GameObject& object, Collider* other, size_t index) {
    // The stand check comes first on every step: once it fails, `object` may be gone.
    // Components added by a callback wait for the next contact; the list may also shrink if
    // a callback loads a scene.
    const auto& components = object.components();
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        if (!ContactStands(index) || i >= components.size()) return;
        Component* c = components[i].get();
        if (c && c->IsAlive()) c->OnTriggerEnter(other);
    }
}

// ---- overlap queries -------------------------------------------------------------------

std::span<Collider* const> Physics::CollidersOnLayer(int layer) const {
    const auto layerOf = [](const Collider& c) {
        const int own = c.gameObject()->layer();
        return static_cast<size_t>(Layers::IsValid(own) ? own : 0);
    };
    if (byLayerStale_ || byLayerLayerVersion_ != GameObject::layerVersion()) {
        // A counting sort: the buffer was reserved with the registry, so nothing allocates.
        std::array<uint32_t, Layers::kCount + 1> next{};
        for (const Collider* c : colliders_) ++next[layerOf(*c) + 1];
        for (size_t i = 1; i < next.size(); ++i) next[i] += next[i - 1];
        layerStart_ = next;
        byLayer_.resize(colliders_.size());
        for (Collider* c : colliders_) byLayer_[next[layerOf(*c)]++] = c;
        byLayerStale_ = false;
        byLayerLayerVersion_ = GameObject::layerVersion();
    }
    const size_t i = Layers::IsValid(layer) ? static_cast<size_t>(layer) : 0;
    return std::span<Collider* const>(byLayer_).subspan(layerStart_[i],
                                                        layerStart_[i + 1] - layerStart_[i]);
}

template <class Emit>
void Physics::QuerySphere(const glm::vec3& center, float radius, LayerMask mask,
                          Emit&& emit) const {
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center)) return;
    const WorldShape probe = WorldShape::Sphere(center, radius);
    const auto test = [&](Collider* c) {
        // The rough volume first, then the volume itself only for those near the probe. A
        // sphere whose place is known without its kept volume (see the pass) is tested as
        // it stands, its kept volume left as it is.
        glm::vec3 at;
        float reach;
        const Collider::Quick quick = c->QuickPlace(at, reach);
        if (quick != Collider::Quick::kNone) {
            const Bounds box = Collider::SphereBox(at, reach);
            if (!probe.bounds.Intersects(box)) return true;
            if (quick == Collider::Quick::kExact) {
                if (!WorldShape::BoundsAreFinite(box) ||
                    !SpheresOverlap(probe.center, probe.radius, at, reach))
                    return true;
                return emit(c);
            }
        } else {
            const Collider::KeptShape& rough = c->CoarseShape();
            if (!rough.finite || !probe.bounds.Intersects(rough.rough())) return true;
        }
        const Collider::KeptShape& kept = c->Shape();
        if (!kept.finite || !probe.bounds.Intersects(kept.shape.bounds) ||
            !Overlaps(probe, kept.shape))
            return true;
        return emit(c);
    };
    if (std::popcount(mask.value) == 1) {  // one layer (the usual query): only its colliders
        for (Collider* c : CollidersOnLayer(std::countr_zero(mask.value))) {
            if (!TakesPart(*c)) continue;
            // Most are far from the probe: passed over here.
            glm::vec3 at;
            float reach;
            if (c->QuickPlace(at, reach) != Collider::Quick::kNone &&
                !probe.bounds.Intersects(Collider::SphereBox(at, reach)))
                continue;
            if (!test(c)) return;
        }
        return;
    }
    ForEachTakingPart(test, [&](const Collider& c) {  // the layer first: most are on others
        const int layer = c.gameObject()->layer();
        return !mask.Contains(Layers::IsValid(layer) ? layer : 0);
    });
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                              LayerMask mask) {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, found, mask);
    return found;
}

void Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                            LayerMask mask) {
    results.clear();
    Engine::Get().physics().QuerySphere(center, radius, mask, [&](Collider* c) {
        results.push_back(c);
        return true;
    });
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results,
                                   int size, LayerMask mask) {
    if (!results || size <= 0) return 0;
    int count = 0;
    Engine::Get().physics().QuerySphere(center, radius, mask, [&](Collider* c) {
        results[count++] = c;
        return count < size;
    });
    return count;
}

}  // namespace eng
