/*
 * Forks to run a function and brings two results back: a byte through a pipe tells whether the
 * change of user worked, and the exit status carries the function's return value. The parent makes
 * the state folder before the fork, while it still has the rights to give it away, and removes it
 * after the wait.
 */
#include "support/in_child.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace lv::test {

namespace {

// A state folder of nobody's own, as a user's session has one in its home; empty where none
// could be made.
std::string NobodysStateFolder() {
    char name[] = "/tmp/lockvane-nobody-XXXXXX";
    if (::mkdtemp(name) == nullptr || ::chown(name, kNobody, kNoGroup) != 0) {
        return {};
    }
    return name;
}

}  // namespace

int InChild(bool asNobody, const std::function<int()>& fn, std::string& why) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) {
        why = "no pipe";
        return -1;
    }
    const std::string state = asNobody ? NobodysStateFolder() : std::string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        if (!state.empty()) {
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        }
        ::alarm(60);
        // Groups go before the user id, because a process that has given up root may no longer
        // change them.
        const bool dropped = !asNobody || (::setgroups(0, nullptr) == 0 &&
                                           ::setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
                                           ::setresuid(kNobody, kNobody, kNobody) == 0);
        const char ok = dropped ? 1 : 0;
        // Sent before fn runs, so a crash in fn is not mistaken for a failed drop.
        [[maybe_unused]] auto n = ::write(pipefd[1], &ok, 1);
        ::_exit(dropped ? fn() : 100);
    }
    ::close(pipefd[1]);
    // Stays 0 when the child ends without writing, which counts as a failed drop.
    char ok = 0;
    const bool dropped = ::read(pipefd[0], &ok, 1) == 1 && ok == 1;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!state.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(state, ignored);
    }
    if (!dropped) {
        why = "cannot drop to user nobody";
        return -1;
    }
    // An exit status keeps eight bits: fn returning 3 gives 3, returning 256 gives 0. Death by a
    // signal, such as the alarm's, gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace lv::test
