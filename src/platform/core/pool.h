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

}  // namespace hh::pool
