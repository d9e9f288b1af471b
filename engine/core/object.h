#pragma once
// Identity and liveness of engine objects (scene objects and components).
//
// Every object takes a slot in its engine's table: an index plus a generation. A `Ref<T>` stores
// the pair, so a reference to an object that has been destroyed (or whose slot was reused)
// reads as empty instead of touching freed or recycled memory. An object reads as
// destroyed from the moment its destruction is requested; its memory is released at the
// end of the frame, so raw pointers held within one frame stay valid.

#include <cstdint>
#include <string>

#include "engine/core/engine_context.h"

namespace eng {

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
