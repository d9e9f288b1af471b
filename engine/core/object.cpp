/*
 * Gives each object a generation-checked slot and retires it in two steps. Construction inserts
 * into the current engine's table, MarkDestroyRequested makes lookups fail while the object still
 * exists, and the destructor releases the slot for reuse. Without a current engine, construction
 * aborts, while the static counters return 0.
 */
#include "engine/core/object.h"

#include <cassert>
#include <cstdlib>

#include "engine/core/log.h"

namespace eng {

ObjectId ObjectTable::Insert(Object* object) {
    auto& slots = slots_;
    auto& free = freeSlots_;
    if (slots.empty()) slots.emplace_back();  // slot 0: "none"
    uint32_t index;
    if (!free.empty()) {
        // The slot freed last is reused first. If {5, 1} was freed, the newcomer gets {5, 2} and
        // old references to {5, 1} stay empty.
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room to free every slot, so that tearing objects down never allocates.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    // Taken only after emplace_back, which may move the slots.
    Slot& slot = slots[index];
    slot.object = object;
    slot.alive = true;
    ++createdCount_;
    return {index, slot.generation};
}

void ObjectTable::MarkDead(ObjectId id) {
    auto& slots = slots_;
    // {0, 0} needs no test of its own, since slot 0 has generation 1 and never matches it.
    if (id.index < slots.size() && slots[id.index].generation == id.generation)
        slots[id.index].alive = false;
}

void ObjectTable::Free(ObjectId id) {
    auto& slots = slots_;
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    // Also stops a second Free of the same id, which would list the index twice and give two
    // objects one slot.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    slot.alive = false;
    // On wrapping past 4294967295 the generation skips 0, which must never name a live object.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id.index);
}

size_t ObjectTable::liveCount() const {
    size_t n = 0;
    for (auto& slot : slots_) n += slot.alive ? 1 : 0;
    return n;
}

size_t ObjectTable::LiveCount() {
    EngineContext* context = EngineContext::Current();
    return context ? context->objects.liveCount() : 0;
}

uint64_t ObjectTable::CreatedCount() {
    EngineContext* context = EngineContext::Current();
    return context ? context->objects.createdCount() : 0;
}

namespace {

ObjectTable& RunningTable() {
    EngineContext* context = EngineContext::Current();
    if (!context) {
        Log::Error("an engine object made on a thread without a running engine");
        std::abort();
    }
    return context->objects;
}

}  // namespace

// An object lives and dies on its engine's thread, while that engine is the current one.
Object::Object() : id_(RunningTable().Insert(this)) {}

Object::~Object() {
    if (EngineContext* context = EngineContext::Current()) context->objects.Free(id_);
}

void Object::MarkDestroyRequested() {
    if (destroyRequested_) return;
    // Set before the hook runs, so a nested request returns at once and DestroyRequested runs a
    // single time.
    destroyRequested_ = true;
    if (EngineContext* context = EngineContext::Current()) context->objects.MarkDead(id_);
    DestroyRequested();
}

}  // namespace eng
