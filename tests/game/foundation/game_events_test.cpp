/*
 * Exercises an event bus that keeps handlers by event type and calls them synchronously, in the
 * order they subscribed. The fixture puts the bus on a game object, and listeners append their
 * labels to one shared journal, so the order and number of calls can be compared as a list of
 * strings. Several tests act from inside a handler: they change subscriptions, emit again or
 * destroy the bus while an emission is still running.
 */
#include "game/foundation/game_events.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {
namespace {

// Records what it hears; `onHear` lets a test act from inside an emission.
class Listener : public eng::Component {
public:
    // Points at the fixture's journal and is not owned. It must be set before the first event,
    // because both handlers use it without a null check.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> onHear;

    void OnEvent(const GameEventPayload&) {
        journal->push_back(label);
        // The label is recorded before the hook runs, so anything the hook triggers lands after it
        // in the journal.
        if (onHear) onHear();
    }
    // Takes no payload, unlike OnEvent: a handler can be built from either signature.
    void OnOther() { journal->push_back(label + "-other"); }
};

class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus = engine.CreateGameObject("GameEvents")->AddComponent<GameEvents>();
    }
    Listener* MakeListener(const std::string& label) {
        auto* listener = engine.CreateGameObject(label)->AddComponent<Listener>();
        listener->journal = &journal;
        listener->label = label;
        return listener;
    }
    // Builds a new handler value on every call, so removing a subscription through it works only
    // because handlers compare by owner and method.
    static GameEventHandler HandlerOf(Listener* l) { return {l, &Listener::OnEvent}; }

    eng::Engine engine;
    GameEvents* bus = nullptr;
    // Members are destroyed in reverse order, so the journal goes before the engine that holds the
    // listeners. Nothing may emit to them while the engine shuts down.
    std::vector<std::string> journal;
};

TEST_F(GameEventsTest, HandlersRunInSubscriptionOrderWithTheSamePayload) {
    std::vector<GameEventPayload> seen;
    // A plain struct, not a component, so the owner of a handler need not live on a game object.
    struct Reader {
        std::vector<GameEventPayload>* seen;
        void Read(const GameEventPayload& p) { seen->push_back(p); }
    } a{&seen}, b{&seen};
    bus->AddEvent(GameEventType::AddScore, {&a, &Reader::Read});
    bus->AddEvent(GameEventType::AddScore, {&b, &Reader::Read});

    // The explicit int32_t fixes the type stored in the payload, which PayloadInt needs to match;
    // a mismatch would give its fallback.
    bus->Emit(GameEventType::AddScore, {int32_t{30}, glm::vec3(1, 2, 3)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(PayloadInt(seen[0], 0), 30);
    EXPECT_EQ(PayloadPosition(seen[0], 1), glm::vec3(1, 2, 3));
    // Reading past the end or the wrong type gives the fallback instead of throwing.
    EXPECT_EQ(PayloadText(seen[0], 0), "");
    EXPECT_EQ(PayloadInt(seen[0], 5, -1), -1);
}

TEST_F(GameEventsTest, HandlerEqualityIsByOwnerAndMethod) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    EXPECT_EQ(GameEventHandler(a, &Listener::OnEvent), GameEventHandler(a, &Listener::OnEvent));
    EXPECT_NE(GameEventHandler(a, &Listener::OnEvent), GameEventHandler(b, &Listener::OnEvent));
    EXPECT_NE(GameEventHandler(a, &Listener::OnEvent), GameEventHandler(a, &Listener::OnOther));

    // A handler built anew removes the subscription made earlier.
    bus->AddEvent(GameEventType::GameEnd, HandlerOf(a));
    bus->AddEvent(GameEventType::GameEnd, HandlerOf(b));
    bus->RemoveEvent(GameEventType::GameEnd, HandlerOf(a));
    // b is subscribed with OnEvent. The same owner with another method does not match, so b must
    // still hear the emission below.
    bus->RemoveEvent(GameEventType::GameEnd, {b, &Listener::OnOther});  // not subscribed
    bus->Emit(GameEventType::GameEnd);
    EXPECT_EQ(journal, std::vector<std::string>{"b"});
}

TEST_F(GameEventsTest, ChangesDuringAnEmissionTakeEffectFromTheNextOne) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    Listener* c = MakeListener("c");
    Listener* late = MakeListener("late");
    // a removes itself (as a closing screen does), b removes c and subscribes late.
    a->onHear = [&] { bus->RemoveEvent(GameEventType::GameEnd, HandlerOf(a)); };
    b->onHear = [&] {
        bus->RemoveEvent(GameEventType::GameEnd, HandlerOf(c));
        bus->AddEvent(GameEventType::GameEnd, HandlerOf(late));
    };
    for (Listener* l : {a, b, c}) bus->AddEvent(GameEventType::GameEnd, HandlerOf(l));

    bus->Emit(GameEventType::GameEnd);
    // c is still called although b removed it before its turn, and late is not called although it
    // was added: a running emission keeps the handlers it started with.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    journal.clear();
    // Without this, b would subscribe late again during the second emission. The hook of a needs
    // no reset because a is no longer subscribed.
    b->onHear = nullptr;
    bus->Emit(GameEventType::GameEnd);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "late"}));
}

TEST_F(GameEventsTest, NestedEmissionRunsToCompletionInsideTheHandler) {
    Listener* outer = MakeListener("outer");
    Listener* inner = MakeListener("inner");
    Listener* after = MakeListener("after");
    outer->onHear = [&] { bus->Emit(GameEventType::AddRound, {int32_t{2}}); };
    bus->AddEvent(GameEventType::OnCollider, HandlerOf(outer));
    bus->AddEvent(GameEventType::OnCollider, HandlerOf(after));
    bus->AddEvent(GameEventType::AddRound, HandlerOf(inner));

    bus->Emit(GameEventType::OnCollider);
    // "inner" stands between the other two because Emit returns only after the AddRound handlers
    // have run; only then does OnCollider reach its second handler.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST_F(GameEventsTest, MissingHandlerWarnsAndUnknownTypesAreSilent) {
    eng::TestLogSink log;
    bus->AddEvent(GameEventType::GameStart, GameEventHandler{});
    bus->RemoveEvent(GameEventType::GameStart, GameEventHandler{});
    // Comparing the whole list, rather than searching it, also proves that no further message was
    // logged.
    EXPECT_EQ(log.lines(), (std::vector<eng::TestLogSink::Line>{
                               {eng::LogLevel::Warning, "AddEvent action == null"},
                               {eng::LogLevel::Warning, "RemoveEvent action == null"}}));

    log.Clear();
    bus->Emit(GameEventType::OnPickProp, {std::string("prop_01"), glm::vec3(0)});
    // The casts make values outside the known types. Emitting or subscribing with one is dropped
    // without a message, unlike an empty handler.
    bus->Emit(static_cast<GameEventType>(99));
    bus->AddEvent(static_cast<GameEventType>(-1), HandlerOf(MakeListener("x")));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(GameEventsTest, DestroyedOwnerIsNoLongerCalled) {
    Listener* gone = MakeListener("gone");
    Listener* stays = MakeListener("stays");
    bus->AddEvent(GameEventType::AddLevel, HandlerOf(gone));
    bus->AddEvent(GameEventType::AddLevel, HandlerOf(stays));
    engine.Destroy(gone->gameObject());
    // Runs a frame so that the destroy is complete before the emission. The listener never
    // unsubscribed, so the bus itself has to pass over it.
    engine.Frame(1.0f / 120);

    bus->Emit(GameEventType::AddLevel, {int32_t{3}});
    EXPECT_EQ(journal, std::vector<std::string>{"stays"});
}

TEST_F(GameEventsTest, DestroyedBusCallsNoHandlerAgain) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    bus->AddEvent(GameEventType::GameStart, HandlerOf(a));
    bus->AddEvent(GameEventType::GameEnd, HandlerOf(a));
    bus->AddEvent(GameEventType::GameEnd, HandlerOf(b));

    // The first handler tears the bus down mid-emission (as a synchronous scene load would).
    a->onHear = [&] {
        engine.Destroy(bus->gameObject());
        // Completes the destroy at once instead of leaving it pending, so the bus goes away while
        // its own Emit is still on the call stack.
        engine.FlushDestroys();
    };
    bus->Emit(GameEventType::GameEnd);
    // b was subscribed to the same event after a, so its absence shows that the emission stops
    // once the bus is gone.
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    EXPECT_FALSE(GameEvents::HasInstance());

    journal.clear();
    // Covers both kinds of leftover subscription: GameStart was not being emitted when the bus
    // went, while GameEnd was cut off halfway.
    bus->Emit(GameEventType::GameStart);
    bus->Emit(GameEventType::GameEnd);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace spinhole
