// Reads one input as a stranger's file is read: never through a symbolic link, never blocking on
// a pipe, never opening a device, never more than a passport can hold.
#pragma once

#include "tools/collect/inputs.h"
#include "tools/collect/table.h"

#include <cstddef>

namespace passport::collect {

// The file's passport with at most `keptProblems` of its problems, or why it was not read.
CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems);

} // namespace passport::collect
