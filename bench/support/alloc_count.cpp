/*
 * Replaces the global operator new and delete with versions on malloc and free that can count
 * calls. Each new form first goes through count(), which adds to one process-wide total if the
 * calling thread, or every thread, is switched on, and then runs the hook if one is set. Deletes
 * are not counted, so the total only grows and a caller measures a stretch of work by subtracting
 * two readings.
 */
#include "support/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gEveryThread{false};
thread_local bool tCounting = false;
thread_local bool tInHook = false;
twbench::AllocationHook gHook = nullptr;

void count() {
    // A thread that is not being counted leaves here, so it reaches neither the total nor the
    // hook.
    if (!tCounting && !gEveryThread.load(std::memory_order_relaxed)) return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // The flag stops a hook that allocates from calling itself without end; such allocations still
    // add to the total.
    if (gHook && !tInHook) {
        tInHook = true;
        gHook();
        tInHook = false;
    }
}
void* counted(std::size_t n) {
    count();
    // malloc(0) may return null, which would look like running out of memory, so zero bytes become
    // one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    count();
    const std::size_t align = static_cast<std::size_t>(a);
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become (40 +
    // 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace twbench {
long allocations() { return gAllocations.load(std::memory_order_relaxed); }
void countThisThread(bool on) { tCounting = on; }
// Nothing sets this back, and countThisThread(false) no longer stops the count afterwards.
void countEveryThread() { gEveryThread.store(true, std::memory_order_relaxed); }
void setAllocationHook(AllocationHook hook) { gHook = hook; }
}  // namespace twbench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// free() takes aligned_alloc memory as well, so size and alignment can be ignored.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// The nothrow forms too: libstdc++'s call the ones above, but a sanitizer's runtime has its own,
// whose memory would then come back through the free() above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // counted() would not do here: its bad_alloc would leave a noexcept function and end the
    // process.
    count();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    count();
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    count();
    const std::size_t align = static_cast<std::size_t>(a);
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    count();
    const std::size_t align = static_cast<std::size_t>(a);
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
// Called when a constructor throws inside a new (std::nothrow) expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
