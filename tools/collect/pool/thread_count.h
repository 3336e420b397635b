// How many threads a pool may have: no more than the CPUs that the process may use, and no more
// than its limit of open files leaves room for.
#pragma once

namespace pool {

// The CPUs that this process may run on: those of its affinity mask (as `taskset` or a container
// sets it) where the system tells it, else the processors of the machine; at least 1.
unsigned UsableCpus();

// The files that the process holds open now, the standard streams among them.
unsigned OpenDescriptors();

// Of `wanted` threads that each hold `perThread` files open at once, as many as the limit of
// open files leaves room for beside the `reserved` that the rest of the process holds or will
// hold; 0 when not even one fits.
unsigned ThreadsWithinFileLimit(unsigned wanted, unsigned perThread, unsigned reserved);

// Raises the process's limit of open files by `files`, or as far as the system allows a process
// to go by itself: the usual limit is kept low for old programs whose way of waiting on files
// cannot take more, and a program that holds more open is meant to ask.
void RaiseFileLimitBy(unsigned files);

} // namespace pool
