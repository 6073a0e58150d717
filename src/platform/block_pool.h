#pragma once
// Scene objects and components come from blocks of their own size, carved side by side from
// shared chunks, instead of each being a heap block among strings and vectors. Objects of a
// kind made together then sit together, and a frame's loops over them walk memory in order.
#include <cstddef>
#include <new>

namespace tw {

class BlockPool {
public:
    // A block of at least `size` bytes, aligned to `align` (at most 64); larger or more
    // aligned requests are passed to the global heap.
    static void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t));
    // Gives back a block from allocate() with the same size and alignment.
    static void release(void* p, std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept;
    // Blocks handed out and not yet given back (for tests and benchmarks).
    static std::size_t blocksInUse();
};

// Base that routes `new` and `delete` of a class and everything derived from it to the pool.
// Deleting through a base pointer needs a virtual destructor, so the size comes right.
struct PooledBlocks {
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void* operator new(std::size_t size, std::align_val_t a) {
        return BlockPool::allocate(size, static_cast<std::size_t>(a));
    }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::release(p, size); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        BlockPool::release(p, size, static_cast<std::size_t>(a));
    }
};

}  // namespace tw
