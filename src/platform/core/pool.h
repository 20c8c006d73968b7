// Memory for scene objects and components. A scene load makes hundreds of
// them and its unload lets them all go; from the general heap each costs a
// search of its bins, and after minutes of play those bins are scattered.
// Here a block comes off a free list of its size, and the blocks of one size
// lie together in large chunks that are kept for the next scene.
#pragma once
#include <cstddef>

namespace hh::pool {

void* allocate(std::size_t bytes);
void release(void* p, std::size_t bytes) noexcept;

/// Chunks reserved so far, in bytes (for tests and figures).
std::size_t reservedBytes();

/// For the small lists every object has (its components, its children).
template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    // T is often a pointer: its size is what is meant.
    static constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * kSize)); }
    void deallocate(T* p, std::size_t n) noexcept { pool::release(p, n * kSize); }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};

}  // namespace hh::pool
