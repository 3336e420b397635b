// Reads every input file, on as many threads as the machine offers, with progress.
#pragma once

#include "tools/collect/inputs.h"
#include "tools/collect/table.h"

#include <vector>

namespace passport::collect {

// The files in the order of `inputs`.
std::vector<CollectedFile> ReadAll(const std::vector<InputFile>& inputs);

} // namespace passport::collect
