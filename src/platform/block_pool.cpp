#include "platform/block_pool.h"

#include <mutex>
#include <vector>

// Under a sanitizer every block is a heap block of its own, so a late use of a freed
// component is still caught.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TW_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TW_POOL_BYPASS 1
#endif
#endif

namespace tw {

namespace {

constexpr std::size_t kGrain = 16;        // sizes are rounded up to this
constexpr std::size_t kLargest = 1024;    // above it, the global heap
constexpr std::size_t kChunk = 16 * 1024;  // carved into blocks of one size
constexpr std::size_t kChunkAlign = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;  // given back, reused first (last in, first out)
    char* next = nullptr;       // the rest of the newest chunk
    char* end = nullptr;
};

struct Pool {
    std::mutex lock;  // the game makes objects on one thread, but nothing here relies on it
    SizeClass classes[kLargest / kGrain];
    std::size_t inUse = 0;
};

// Never destroyed: objects kept by statics may be freed after every destructor has run.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

bool pooled(std::size_t size, std::size_t align) {
#ifdef TW_POOL_BYPASS
    (void)size;
    (void)align;
    return false;
#else
    // A block's address is the chunk's plus a multiple of its rounded size: aligned as asked
    // when the rounded size is a multiple of the alignment.
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    return size > 0 && rounded <= kLargest && align <= kChunkAlign && rounded % align == 0;
#endif
}

}  // namespace

void* BlockPool::allocate(std::size_t size, std::size_t align) {
    if (!pooled(size, align)) {
        if (align > alignof(std::max_align_t)) return ::operator new(size, std::align_val_t(align));
        return ::operator new(size);
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    SizeClass& c = p.classes[rounded / kGrain - 1];
    ++p.inUse;
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    if (c.next == c.end) {
        // The chunk is never given back: its blocks are reused by later objects of the size.
        c.next = static_cast<char*>(::operator new(kChunk, std::align_val_t(kChunkAlign)));
        c.end = c.next + kChunk / rounded * rounded;
    }
    void* b = c.next;
    c.next += rounded;
    return b;
}

void BlockPool::release(void* ptr, std::size_t size, std::size_t align) noexcept {
    if (!ptr) return;
    if (!pooled(size, align)) {
        if (align > alignof(std::max_align_t))
            ::operator delete(ptr, std::align_val_t(align));
        else
            ::operator delete(ptr);
        return;
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    SizeClass& c = p.classes[rounded / kGrain - 1];
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = c.free;
    c.free = b;
    --p.inUse;
}

std::size_t BlockPool::blocksInUse() {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.inUse;
}

}  // namespace tw
