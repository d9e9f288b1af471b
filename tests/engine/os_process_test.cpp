// This process and others, as files named after their writer see them: a process ended is
// gone, and a pid is told apart from the same pid used again by its start time.
#include "engine/platform/os/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace eng::os {
namespace {

TEST(OsProcess, AnEndedChildIsGoneAndALiveOneHasItsOwnStartTime) {
    EXPECT_EQ(CurrentProcessId(), static_cast<long>(::getpid()));
    const unsigned long long own = ProcessStartTime(CurrentProcessId());
    EXPECT_NE(own, 0u);
    EXPECT_FALSE(ProcessIsGone(CurrentProcessId()));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        (void)!::read(ready[0], &go, 1);  // lives until the parent lets it end
        ::_exit(0);
    }
    const unsigned long long childStart = ProcessStartTime(child);
    EXPECT_GE(childStart, own) << "it started after us";
    EXPECT_FALSE(ProcessIsGone(child));
    (void)!::write(ready[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(ProcessIsGone(child));
    EXPECT_EQ(ProcessStartTime(child), 0u) << "nothing to read of a process gone";
}

}  // namespace
}  // namespace eng::os
