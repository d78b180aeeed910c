#include "os/memory.h"

#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <cstdint>

#include "os/memory_native.h"
#include "os/seam.h"

namespace lv::os {

std::uintptr_t native::PageSize() noexcept {
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

char* MapPages(std::size_t size) noexcept {
    const std::uintptr_t rounded = native::RoundUp(size, native::PageSize());
    std::error_code ignored;
    if (size == 0 || rounded < size || rounded + kLargePage < rounded ||
        seam::Fails(seam::Call::map, ignored)) {
        return nullptr;
    }
    // Mapped with room to spare, then cut to the aligned part.
    const std::size_t mapped = rounded + kLargePage;
    void* base =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        return nullptr;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t aligned = native::RoundUp(begin, kLargePage);
    if (aligned > begin) {
        ::munmap(base, aligned - begin);
    }
    ::munmap(reinterpret_cast<void*>(aligned + rounded), begin + mapped - aligned - rounded);
    auto* data = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(data, rounded, MADV_HUGEPAGE);
#endif
    return data;
}

void UnmapPages(char* data, std::size_t size) noexcept {
    if (data != nullptr) {
        ::munmap(data, native::RoundUp(size, native::PageSize()));
    }
}

void native::DiscardWholePages(char* begin, std::size_t size) noexcept {
    ::madvise(begin, size, MADV_DONTNEED);
}

void DisableCoreDumps() noexcept {
#ifdef __linux__
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace lv::os
