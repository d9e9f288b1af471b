#pragma once
// The game's event bus: each GameEventType has an ordered list of handlers; Emit calls every
// handler of that type, in the order they were added, with the same payload.
//
// An emission calls the handlers that were subscribed when it began: handlers added or removed
// while it runs (by a handler, for instance a screen closing itself) take effect from the next
// emission, and the running one neither skips nor repeats anyone. Handlers may emit further
// events; those run to completion inside the handler. The bus belongs to its scene: when it is
// destroyed every handler is dropped and none is called again.
//
// Main thread only; nothing is queued or locked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

enum class GameEventType : int32_t {
    OnCollider = 0,
    OnPickProp = 1,
    AddScore = 2,
    AddRound = 3,
    AddLevel = 4,
    GamePrestart = 5,
    GameStart = 6,
    GameEnd = 7,
    GamePause = 8,
    GameResume = 9,
    ShowSkinBall = 10,
    HideSkinBall = 11,
    SelectSkin = 12,
    UnlockSkin = 13,
    UnlockSkinWatchAd = 14,
    GuideStart = 15,
    GuideEnd = 16,
};
inline constexpr size_t kGameEventTypeCount = 17;

// "OnCollider", "AddScore", ...; "?" for a value outside the enumeration.
std::string_view GameEventTypeName(GameEventType type);

// One payload element: a 32-bit integer, a text (skin or power-up id) or a world position.
using GameEventValue = std::variant<int32_t, std::string, glm::vec3>;
// The ordered payload; an event that carries nothing is emitted with the empty array.
using GameEventPayload = std::vector<GameEventValue>;

namespace detail {
// A text goes into the string already held there, keeping its room.
inline void AssignPayloadValue(GameEventValue& slot, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&slot))
        held->assign(text);
    else
        slot = std::string(text);
}
template <class Value>
void AssignPayloadValue(GameEventValue& slot, const Value& value) {
    slot = value;
}
}  // namespace detail

// Refills `payload` with the given elements, reusing its storage: frequent events keep one
// payload each, so emitting them allocates nothing.
template <class... Values>
const GameEventPayload& FillPayload(GameEventPayload& payload, const Values&... values) {
    payload.resize(sizeof...(Values));
    size_t i = 0;
    (detail::AssignPayloadValue(payload[i++], values), ...);
    return payload;
}

// Element readers for handlers: the element at `index`, or the fallback when the payload is
// shorter or the element has another type.
int32_t PayloadInt(const GameEventPayload& payload, size_t index, int32_t fallback = 0);
const std::string& PayloadText(const GameEventPayload& payload, size_t index);
glm::vec3 PayloadPosition(const GameEventPayload& payload, size_t index,
                          glm::vec3 fallback = glm::vec3(0.0f));

// A handler bound to an owner and one of its methods. Two handlers are equal when they have
// the same owner and the same method, however often they were built, so a component can build
// a fresh handler to unsubscribe. A default-built handler is the missing handler.
//
// When the owner is an engine object (a component), the handler also remembers its identity:
// a handler whose owner has been destroyed is skipped instead of calling into a dead object.
class GameEventHandler {
public:
    GameEventHandler() = default;

    template <class Owner, class Class>
    requires std::is_base_of_v<Class, Owner> GameEventHandler(
        Owner* owner, void (Class::*method)(const GameEventPayload&)) {
        Bind<Class>(owner, method, &CallWithPayload<Class>);
    }
    template <class Owner, class Class>
    requires std::is_base_of_v<Class, Owner> GameEventHandler(Owner* owner,
                                                              void (Class::*method)()) {
        Bind<Class>(owner, method, &CallWithoutPayload<Class>);
    }

    explicit operator bool() const { return owner_ != nullptr; }
    bool operator==(const GameEventHandler& other) const {
        return owner_ == other.owner_ && call_ == other.call_ &&
               std::memcmp(method_, other.method_, sizeof(method_)) == 0;
    }

    // False when the owner is an engine object that has been destroyed.
    bool OwnerAlive() const {
        return owner_ != nullptr && (!ownerIsObject_ || eng::ObjectTable::Lookup(ownerId_));
    }
    void operator()(const GameEventPayload& payload) const {
        if (owner_) call_(owner_, method_, payload);
    }

private:
    using Call = void (*)(void* owner, const unsigned char* method, const GameEventPayload&);
    // Big enough for any pointer to member function of a single- or multiple-inheritance class.
    static constexpr size_t kMethodSize = 2 * sizeof(void*);

    template <class Class, class Method>
    void Bind(Class* owner, Method method, Call call) {
        static_assert(sizeof(Method) <= kMethodSize);
        if (!owner || !method) return;  // stays the missing handler
        owner_ = owner;
        std::memcpy(method_, &method, sizeof(Method));
        call_ = call;
        if constexpr (std::is_base_of_v<eng::Object, Class>) {
            ownerIsObject_ = true;
            ownerId_ = static_cast<const eng::Object*>(owner)->id();
        }
    }

    template <class Class>
    static void CallWithPayload(void* owner, const unsigned char* method,
                                const GameEventPayload& payload) {
        void (Class::*m)(const GameEventPayload&);
        std::memcpy(&m, method, sizeof(m));
        (static_cast<Class*>(owner)->*m)(payload);
    }
    template <class Class>
    static void CallWithoutPayload(void* owner, const unsigned char* method,
                                   const GameEventPayload&) {
        void (Class::*m)();
        std::memcpy(&m, method, sizeof(m));
        (static_cast<Class*>(owner)->*m)();
    }

    void* owner_ = nullptr;
    alignas(void*) unsigned char method_[kMethodSize] = {};
    Call call_ = nullptr;
    bool ownerIsObject_ = false;
    eng::ObjectId ownerId_;
};

class GameEvents : public MonoSingleton<GameEvents> {
public:
    using HandlerList = std::vector<GameEventHandler>;

    // A missing handler logs "AddEvent action == null" and changes nothing. A handler added
    // twice runs twice; the game never does that without removing it in between.
    void AddEvent(GameEventType key, const GameEventHandler& action);
    // A missing handler logs "RemoveEvent action == null". Removes the first equal handler;
    // one that is not subscribed changes nothing.
    void RemoveEvent(GameEventType key, const GameEventHandler& action);
    // Calls the handlers of `key` in subscription order; a type without handlers is silent.
    void Emit(GameEventType key, const GameEventPayload& param = {});

    // Hears every emission of every bus before its handlers run (the simulator's trace).
    using EmitObserver = std::function<void(GameEventType, const GameEventPayload&)>;
    static void SetEmitObserver(EmitObserver observer) { emitObserverSlot() = std::move(observer); }

protected:
    // Drops every handler of every type and empties the map.
    void OnDestroyIns() override;

private:
    std::shared_ptr<HandlerList>* ListOf(GameEventType key);
    // The list of `key` ready for changing: created on first use, copied first when a running
    // emission still reads it.
    HandlerList& WritableList(std::shared_ptr<HandlerList>& list);

    // One list per event type, created by the first AddEvent of that type. Emissions hold a
    // reference to the list they walk, so changes during them go to a fresh copy.
    std::array<std::shared_ptr<HandlerList>, kGameEventTypeCount> eventDict;
    bool tornDown_ = false;
    // Per engine: each running engine has its own.
    static EmitObserver& emitObserverSlot() {
        struct Tag;
        return eng::PerEngine<Tag, EmitObserver>();
    }
};

}  // namespace spinhole
