// A column of a table, as the caller describes it to the writers.
#pragma once

#include <string>

namespace sheet {

struct Column {
    std::string title;
    bool multiline = false; // its cells may hold line breaks
};

} // namespace sheet
