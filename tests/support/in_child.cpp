#include "support/in_child.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv::test {

int InChild(bool asNobody, const std::function<int()>& fn, std::string& why) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) {
        why = "no pipe";
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        ::alarm(60);
        const bool dropped = !asNobody || (::setgroups(0, nullptr) == 0 &&
                                           ::setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
                                           ::setresuid(kNobody, kNobody, kNobody) == 0);
        const char ok = dropped ? 1 : 0;
        [[maybe_unused]] auto n = ::write(pipefd[1], &ok, 1);
        ::_exit(dropped ? fn() : 100);
    }
    ::close(pipefd[1]);
    char ok = 0;
    const bool dropped = ::read(pipefd[0], &ok, 1) == 1 && ok == 1;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!dropped) {
        why = "cannot drop to user nobody";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace lv::test
