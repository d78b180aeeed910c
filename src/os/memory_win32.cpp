#include "os/memory.h"

#include "common/windows_api.h"

#include <cstdint>

#include "os/memory_native.h"
#include "os/seam.h"

namespace lv::os {

std::uintptr_t native::PageSize() noexcept {
    static const std::uintptr_t size = [] {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return static_cast<std::uintptr_t>(info.dwPageSize);
    }();
    return size;
}

// Large pages need a privilege that the program does not ask for: these are small pages.
char* MapPages(std::size_t size) noexcept {
    std::error_code ignored;
    if (size == 0 || seam::Fails(seam::Call::map, ignored)) {
        return nullptr;
    }
    return static_cast<char*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void UnmapPages(char* data, std::size_t) noexcept {
    if (data != nullptr) {
        VirtualFree(data, 0, MEM_RELEASE);
    }
}

void native::DiscardWholePages(char* begin, std::size_t size) noexcept {
    VirtualFree(begin, size, MEM_DECOMMIT);
}

// Windows Error Reporting takes no dump unless the user's settings ask for one.
void DisableCoreDumps() noexcept {}

}  // namespace lv::os
