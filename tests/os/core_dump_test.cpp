// A crash reporter could collect the whole list from a core dump: the process makes none.

#include <gtest/gtest.h>

#include "os/memory.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv {
namespace {

// In a child, so that the test program itself stays as it was.
TEST(CoreDumpTest, TheProcessIsNoLongerDumpable) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        const int before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        os::DisableCoreDumps();
        const int after = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        ::_exit(before == 1 && after == 0 ? 0 : 10 + before * 2 + after);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lv

#else

namespace lv {
namespace {

TEST(CoreDumpTest, IsACallThatDoesNothingHere) { os::DisableCoreDumps(); }

}  // namespace
}  // namespace lv

#endif
