#pragma once
// The slot table of one engine's objects (see object.h): an index plus a generation per
// object, so that a stale id reads as empty.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object;

class ObjectTable {
public:
    ObjectId Insert(Object* object);
    void MarkDead(ObjectId id);  // lookups fail from now on
    void Free(ObjectId id);      // slot may be reused
    // nullptr unless alive. Inline: every `Ref` read goes through it.
    Object* Find(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.alive && slot.generation == id.generation ? slot.object : nullptr;
    }
    // Find(id) != nullptr in fewer steps, for checks made every frame: slot 0 never
    // lives, and a live slot always holds its object.
    bool Alive(ObjectId id) const {
        return id.index < slots_.size() && slots_[id.index].alive &&
               slots_[id.index].generation == id.generation;
    }
    size_t liveCount() const;
    uint64_t createdCount() const { return createdCount_; }

    // The running engine's table (engine_context.h), for code that holds only an id.
    static inline Object* Lookup(ObjectId id);
    static inline bool IsAlive(ObjectId id);
    static size_t LiveCount();
    // Objects ever added (scene objects and components): benchmarks use it to tell frames
    // that create something apart from those that only run what exists.
    static uint64_t CreatedCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        bool alive = false;
    };
    // Slot 0 is added with the first object and stays unused, so that {0, 0} is "none".
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t createdCount_ = 0;
};

}  // namespace eng
