/*
 * Hands out and takes back the table slots behind object ids. An Object takes a slot when
 * constructed, stops being found once MarkDestroyRequested runs, and gives the slot back in its
 * destructor.
 */
#include "engine/core/object.h"

#include <cassert>

namespace eng {

ObjectId ObjectTable::Add(Object* object) {
    auto& slots = slots_;
    auto& free = freeSlots_;
    if (slots.empty()) slots.emplace_back();  // slot 0: "none"
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room to free every slot, so that tearing objects down never allocates.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    Slot& slot = slots[index];
    slot.object = object;
    slot.alive = true;
    ++createdCount_;
    return {index, slot.generation};
}

void ObjectTable::MarkDestroyed(ObjectId id) {
    auto& slots = slots_;
    // An id from an earlier use of the slot fails the generation test and leaves the present
    // object alone.
    if (id.index < slots.size() && slots[id.index].generation == id.generation)
        slots[id.index].alive = false;
}

void ObjectTable::Release(ObjectId id) {
    auto& slots = slots_;
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    slot.alive = false;
    // After {5, 1} is released, slot 5 goes out next as {5, 2}, so old ids miss it. On wrapping
    // round, 0 is skipped because it never names a live object.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id.index);
}

size_t ObjectTable::LiveCount() {
    size_t n = 0;
    for (auto& slot : slots_) n += slot.alive ? 1 : 0;
    return n;
}

Object::Object() : id_(ObjectTable::Add(this)) {}

Object::~Object() {
    ObjectTable::Release(id_);
}

void Object::MarkDestroyRequested() {
    if (destroyRequested_) return;
    // Set before the hook runs, so DestroyRequested already sees the object as destroyed and a
    // nested request returns at once.
    destroyRequested_ = true;
    ObjectTable::MarkDestroyed(id_);
    DestroyRequested();
}

}  // namespace eng
