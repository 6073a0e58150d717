#include "support/driver_allocs.h"

#include <execinfo.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/alloc_count.h"

namespace {

struct Range {
    std::uintptr_t from, to;
};
std::vector<Range> gDriver;  // filled before the hook is set, read only inside it
long gDriverAllocations = 0;  // only the counted thread reaches the hook that adds to it

bool isDriverLibrary(const char* path) {
    return std::strstr(path, "libLLVM") || std::strstr(path, "_dri.so") || std::strstr(path, "libgallium") ||
           std::strstr(path, "libGLX_mesa") || std::strstr(path, "libglapi");
}

int addLibrary(dl_phdr_info* info, std::size_t, void*) {
    if (!info->dlpi_name || !isDriverLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
        const std::uintptr_t from = info->dlpi_addr + h.p_vaddr;
        gDriver.push_back({from, from + h.p_memsz});
    }
    return 0;
}

void onAllocation() {
    // The hook, the counting operator new, then its caller and a few above it (the standard
    // library's containers inline into the caller, so a few frames are enough).
    void* frames[8];
    const int n = backtrace(frames, 8);
    for (int i = 2; i < n; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[i]);
        for (const Range& r : gDriver)
            if (pc >= r.from && pc < r.to) {
                ++gDriverAllocations;
                return;
            }
    }
}

}  // namespace

namespace twbench {

void watchDriverAllocations() {
    void* warm[2];
    backtrace(warm, 2);  // the first call loads the unwinder, which must not happen inside the hook
    setAllocationHook(nullptr);
    gDriver.clear();
    dl_iterate_phdr(addLibrary, nullptr);
    setAllocationHook(onAllocation);
}

long driverAllocations() { return gDriverAllocations; }

}  // namespace twbench
