#pragma once
// Identity and liveness of engine objects (scene objects and components).
//
// Every object takes a slot in one table: an index plus a generation. A `Ref<T>` stores
// the pair, so a reference to an object that has been destroyed (or whose slot was reused)
// reads as empty instead of touching freed or recycled memory. An object reads as
// destroyed from the moment its destruction is requested; its memory is released at the
// end of the frame, so raw pointers held within one frame stay valid.

#include <cstdint>
#include <string>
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
    static ObjectId Add(Object* object);
    static void MarkDestroyed(ObjectId id);  // lookups fail from now on
    static void Release(ObjectId id);        // slot may be reused
    // nullptr unless alive. Inline: every `Ref` read goes through it.
    static Object* Lookup(ObjectId id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.alive && slot.generation == id.generation ? slot.object : nullptr;
    }
    // Lookup(id) != nullptr in fewer steps, for checks made every frame: slot 0 never
    // lives, and a live slot always holds its object.
    static bool IsAlive(ObjectId id) {
        return id.index < slots_.size() && slots_[id.index].alive &&
               slots_[id.index].generation == id.generation;
    }
    static size_t LiveCount();
    // Objects ever added (scene objects and components): benchmarks use it to tell frames
    // that create something apart from those that only run what exists.
    static uint64_t CreatedCount() { return createdCount_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        bool alive = false;
    };
    // Empty vectors are initialised before any code runs, so the table can be used from
    // anywhere; slot 0 is added with the first object and stays unused, so that {0, 0}
    // is "none".
    inline static std::vector<Slot> slots_;
    inline static std::vector<uint32_t> freeSlots_;
    inline static uint64_t createdCount_ = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // False once destruction has been requested.
    bool IsAlive() const { return !destroyRequested_; }

protected:
    friend class Engine;
    void MarkDestroyRequested();
    // Called once, when destruction is first requested.
    virtual void DestroyRequested() {}
    bool destroyRequested_ = false;

private:
    ObjectId id_;
};

// Liveness-checked reference. Empty when never set, destroyed or destruction requested.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}

    T* get() const { return static_cast<T*>(ObjectTable::Lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

// True when `object` is non-null and alive: the engine-level "is it still there" test.
inline bool IsLive(const Object* object) {
    return object && object->IsAlive();
}

}  // namespace eng
