// How many threads a pool may have: no more than the CPUs that the process may use, and no more
// than its limit of open files leaves room for.
#pragma once

namespace pool {

// The CPUs that this process may run on: those of its affinity mask (as `taskset` or a container
// sets it) where the system tells it, else the processors of the machine; at least 1.
unsigned UsableCpus();

// Of `wanted` threads that each hold `perThread` files open at once, as many as the limit of
// open files leaves room for beside the `reserved` that the rest of the process may hold; 0 when
// not even one fits.
unsigned ThreadsWithinFileLimit(unsigned wanted, unsigned perThread, unsigned reserved);

} // namespace pool
