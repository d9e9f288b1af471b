// The inline callable wrapper used for tween callbacks and accessors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/inline_function.h"

namespace {

using Counter = eng::InlineFunction<int()>;

TEST(InlineFunction, EmptyWrappersSayNoAndRefuseTheCall) {
    const Counter none;
    const Counter fromNull = nullptr;
    const Counter fromEmptyFunction = std::function<int()>();
    int (*nullPointer)() = nullptr;
    const Counter fromNullPointer = nullPointer;
    // Each of the four is empty by a different road: default construction, nullptr, an empty
    // std::function and a null function pointer.
    for (const Counter* f : {&none, &fromNull, &fromEmptyFunction, &fromNullPointer}) {
        EXPECT_FALSE(*f);
        EXPECT_THROW((*f)(), std::bad_function_call);
    }
    // A filled std::function counts as a target, so emptiness depends on the value wrapped and not
    // on its type.
    EXPECT_TRUE(Counter(std::function<int()>([] { return 1; })));
}

TEST(InlineFunction, CopiesAreIndependentMovesEmptyTheSourceTargetsDieOnce) {
    auto alive = std::make_shared<int>(0);
    {
        // The captured shared_ptr makes copies of the target countable: use_count is one for the
        // local plus one per living target.
        Counter counting = [n = 0, alive]() mutable { return ++n; };
        EXPECT_EQ(alive.use_count(), 2);
        EXPECT_EQ(counting(), 1);

        Counter copy = counting;  // carries the count so far, then counts on its own
        EXPECT_EQ(alive.use_count(), 3);
        EXPECT_EQ(copy(), 2);
        EXPECT_EQ(copy(), 3);
        EXPECT_EQ(counting(), 2);

        // The target changes hands without a second one staying behind, so the count remains 3:
        // the local, copy and moved.
        Counter moved = std::move(counting);
        EXPECT_FALSE(counting);  // NOLINT(bugprone-use-after-move): empty by contract
        EXPECT_EQ(moved(), 3);
        EXPECT_EQ(alive.use_count(), 3);

        // The target in moved has counted to 3, so the assigned copy returns 4 on its next call.
        copy = moved;  // assignment replaces (and destroys) the old target
        EXPECT_EQ(alive.use_count(), 3);
        EXPECT_EQ(copy(), 4);
        moved = nullptr;
        EXPECT_EQ(alive.use_count(), 2);
    }
    EXPECT_EQ(alive.use_count(), 1) << "every copy of the target was destroyed";
}

TEST(InlineFunction, PassesArgumentsAndCallsThroughConstLikeStdFunction) {
    eng::InlineFunction<void(int&, int)> add = [](int& total, int n) { total += n; };
    int total = 1;
    const auto& constAdd = add;
    constAdd(total, 41);
    EXPECT_EQ(total, 42);
}

}  // namespace
