// Tells the allocations the GL driver makes on the counted thread from the game's own: Mesa's
// llvmpipe compiles a shader variant with LLVM (thousands of operator new calls) the first
// time a program meets a new pipeline state, and it does so on the thread that draws.
#pragma once

namespace twbench {

// Notes where the driver's libraries lie (call once the GL context is made; later calls add
// what was loaded since) and starts telling their allocations apart.
void watchDriverAllocations();
// Allocations counted so far whose caller lies in the driver (LLVM, Mesa's DRI and gallium
// libraries).
long driverAllocations();

}  // namespace twbench
