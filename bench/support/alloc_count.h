// Every benchmark counts operator new calls through these replacements of the global allocator
// (malloc and free underneath), so "allocations per frame" means the same in each of them.
#pragma once

namespace twbench {

// operator new calls counted so far.
long allocations();
// Counts, or stops counting, the calling thread's calls (off until asked).
void countThisThread(bool on);
// Counts every thread's calls from now on.
void countEveryThread();
// Called on every counted allocation (not for allocations made inside the hook itself).
using AllocationHook = void (*)();
void setAllocationHook(AllocationHook hook);

}  // namespace twbench
