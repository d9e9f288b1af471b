#include "engine/core/object.h"

#include <cassert>

namespace eng {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays unused so that {0, 0} is "none"
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectTable::Add(Object* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.object = object;
    slot.alive = true;
    ++createdCount_;
    return {index, slot.generation};
}

void ObjectTable::MarkDestroyed(ObjectId id) {
    auto& slots = Slots();
    if (id.index < slots.size() && slots[id.index].generation == id.generation)
        slots[id.index].alive = false;
}

void ObjectTable::Release(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    slot.alive = false;
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(id.index);
}

Object* ObjectTable::Lookup(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectTable::LiveCount() {
    size_t n = 0;
    for (auto& slot : Slots()) n += slot.alive ? 1 : 0;
    return n;
}

Object::Object() : id_(ObjectTable::Add(this)) {}

Object::~Object() {
    ObjectTable::Release(id_);
}

void Object::MarkDestroyRequested() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    ObjectTable::MarkDestroyed(id_);
}

}  // namespace eng
