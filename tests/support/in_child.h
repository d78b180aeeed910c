#pragma once
// A piece of a test run in a child process, as another user where asked: what an ordinary
// user meets, for tests that run as root. POSIX only.

#include <sys/types.h>

#include <functional>
#include <string>

namespace lv::test {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Runs fn in a child, as the unprivileged user nobody when asked (with a state folder of its
// own in XDG_STATE_HOME), killed after a minute at most; the child's exit code comes back, -1 with
// why set when the drop failed, -2 when the child did not end by itself.
int InChild(bool asNobody, const std::function<int()>& fn, std::string& why);

}  // namespace lv::test
