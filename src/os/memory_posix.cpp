#include "os/memory.h"

#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <cstdint>

#include "os/seam.h"

namespace lv::os {
namespace {

std::uintptr_t PageSize() {
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
    return (value + unit - 1) & ~(unit - 1);
}

}  // namespace

char* MapPages(std::size_t size) noexcept {
    const std::uintptr_t rounded = RoundUp(size, PageSize());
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
    const std::uintptr_t aligned = RoundUp(begin, kLargePage);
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
        ::munmap(data, RoundUp(size, PageSize()));
    }
}

void DiscardPages(char* data, std::size_t size) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = RoundUp(start, PageSize());
    const std::uintptr_t end = (start + size) & ~(PageSize() - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
}

void DisableCoreDumps() noexcept {
#ifdef __linux__
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace lv::os
