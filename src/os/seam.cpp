#include "os/seam.h"

#include <array>
#include <iterator>
#include <mutex>

namespace lv::os::seam {
namespace {

struct Plan {
    int nth = 0;  // 0: none
    std::error_code ec;
    std::function<void()> action;
};

struct State {
    // Set by a test before the calls it looks at, from its own thread; read unlocked.
    bool active = false;  // nothing is counted or recorded until a test asks
    // The rest, once active, under the lock: the import reads and sorts on threads beside the
    // window's. Recursive, since an action may call os:: functions itself.
    std::recursive_mutex lock;
    std::array<int, static_cast<std::size_t>(Call::count)> uses{};
    std::vector<Plan> plans[static_cast<std::size_t>(Call::count)];
    std::vector<Call> calls;
};

State& Get() {
    static State state;
    return state;
}

constexpr const char* kNames[] = {
    "open",       "lock",        "read",      "create",     "write",    "sync",    "close",
    "keepAccess", "replace",     "dirSync",   "truncate",   "list",     "seek",    "stat",
    "statPath",   "mayWrite",    "remove",    "fullPath",   "keepLock", "resolve", "volume",
    "map",        "stateFolder", "markWhole", "mayReplace", "random"};
static_assert(std::size(kNames) == static_cast<std::size_t>(Call::count));

}  // namespace

const char* NameOf(Call call) { return kNames[static_cast<std::size_t>(call)]; }

void FailAt(Call call, int nth, std::error_code ec) {
    State& s = Get();
    const std::lock_guard held(s.lock);
    s.active = true;
    s.plans[static_cast<std::size_t>(call)].push_back({nth, ec, {}});
}

void BeforeCall(Call call, int nth, std::function<void()> action) {
    State& s = Get();
    const std::lock_guard held(s.lock);
    s.active = true;
    s.plans[static_cast<std::size_t>(call)].push_back({nth, {}, std::move(action)});
}

void Reset() {
    State& s = Get();
    const std::lock_guard held(s.lock);
    s.uses = {};
    for (std::vector<Plan>& plans : s.plans) {
        plans.clear();
    }
    s.calls.clear();
    s.active = true;
}

const std::vector<Call>& Calls() { return Get().calls; }

bool Fails(Call call, std::error_code& ec) {
    State& s = Get();
    if (!s.active) {
        return false;
    }
    const std::lock_guard held(s.lock);
    const auto i = static_cast<std::size_t>(call);
    const int use = ++s.uses[i];
    s.calls.push_back(call);
    bool fails = false;
    for (Plan& plan : s.plans[i]) {
        if (plan.nth != use) {
            continue;
        }
        if (plan.action) {
            auto action = plan.action;  // it may call os:: functions itself
            action();
        } else {
            ec = plan.ec;
            fails = true;
        }
    }
    return fails;
}

}  // namespace lv::os::seam
