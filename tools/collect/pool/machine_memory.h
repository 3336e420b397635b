// How much memory the machine has, so that what a pool's jobs may keep follows it.
#pragma once

#include <cstdint>

namespace pool {

// The machine's physical memory in bytes, 0 where the system does not tell it.
std::uint64_t MachineMemory();

} // namespace pool
