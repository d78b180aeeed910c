#include "platform/platform.h"

#include <cassert>

namespace lv {
namespace {
Platform* g_platform = nullptr;
}

Platform& GetPlatform() {
    assert(g_platform != nullptr && "no backend installed");
    return *g_platform;
}

void SetPlatform(Platform* platform) { g_platform = platform; }

}  // namespace lv
