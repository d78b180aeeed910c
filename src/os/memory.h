#pragma once
// Memory taken from the system in whole pages, for the load's large blocks.

#include <cstddef>
#include <memory>
#include <new>

namespace lv::os {

// Zeroed memory in a mapping of its own, aligned so that the system may back it with large
// pages, which take a hundredth of the faults of small ones. Null when the system has no such
// memory left. Speed: guarded by BM_Load; Windows maps small pages.
char* MapPages(std::size_t size) noexcept;
// The pages of a MapPages of this size, all of them.
void UnmapPages(char* data, std::size_t size) noexcept;
// The whole pages inside [data, data + size) go back to the system for good: they must not be
// touched again.
void DiscardPages(char* data, std::size_t size) noexcept;

inline constexpr std::size_t kLargePage = 2 << 20;

// Keeps the list out of core dumps and crash reporters, and other processes of the same user
// from reading this one's memory (Linux); nothing to do elsewhere.
void DisableCoreDumps() noexcept;

// One MapPages block. Throws std::bad_alloc.
class Pages {
public:
    Pages() = default;
    explicit Pages(std::size_t size) : m_data(size > 0 ? MapPages(size) : nullptr), m_size(size) {
        if (size > 0 && m_data == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~Pages() { UnmapPages(m_data, m_size); }
    Pages(Pages&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
        other.m_data = nullptr;
        other.m_size = 0;
    }
    Pages& operator=(Pages&& other) noexcept {
        Pages gone(std::move(*this));
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
        return *this;
    }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    void Discard(std::size_t offset, std::size_t size) noexcept {
        if (offset < m_size) {
            DiscardPages(m_data + offset, size < m_size - offset ? size : m_size - offset);
        }
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// For containers that may grow large: arrays of a large page or more come from MapPages.
template <typename T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        if (n * sizeof(T) < kLargePage) {
            return std::allocator<T>().allocate(n);
        }
        char* data = MapPages(n * sizeof(T));
        if (data == nullptr) {
            throw std::bad_alloc();
        }
        return reinterpret_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t n) noexcept {
        if (n * sizeof(T) < kLargePage) {
            std::allocator<T>().deallocate(data, n);
        } else {
            UnmapPages(reinterpret_cast<char*>(data), n * sizeof(T));
        }
    }
    template <typename U>
    bool operator==(const PageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace lv::os
