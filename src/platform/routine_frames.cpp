#include "platform/routine.h"

#include <new>

namespace tw::routineFrames {

namespace {

// Frames come in steps of 64 bytes up to 2 KiB, from free lists of this thread (routines live
// on the game loop); larger ones, and every frame under AddressSanitizer, go to the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 32;
constexpr std::size_t kPerChunk = 8;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

// Never handed back: a chunk is in use by live frames or reachable from a list, and the lists
// only ever hold as many frames as ran at once.
thread_local FreeFrame* tFree[kClasses] = {};
thread_local bool tWarm = false;

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

void refill(std::size_t c) {
    const std::size_t size = (c + 1) * kStep;
    char* chunk = static_cast<char*>(::operator new(size * kPerChunk));
    for (std::size_t i = 0; i < kPerChunk; ++i) {
        auto* f = reinterpret_cast<FreeFrame*>(chunk + i * size);
        f->next = tFree[c];
        tFree[c] = f;
    }
}

}  // namespace

void* allocate(std::size_t size) {
    if (!kPooled || size == 0 || classOf(size) >= kClasses) return ::operator new(size);
    const std::size_t c = classOf(size);
    if (!tFree[c]) refill(c);
    FreeFrame* f = tFree[c];
    tFree[c] = f->next;
    return f;
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || classOf(size) >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    const std::size_t c = classOf(size);
    f->next = tFree[c];
    tFree[c] = f;
}

void warm() {
    if (!kPooled || tWarm) return;
    tWarm = true;
    // The sizes the game's routines have: their first frames need no heap in play.
    for (std::size_t c = 0; c < 16; ++c)
        if (!tFree[c]) refill(c);
}

}  // namespace tw::routineFrames
