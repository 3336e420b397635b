// Records the message boxes that the save command or the shell would show, instead of showing
// them.
#pragma once

#include "passport/check.h"

#include <ostream>
#include <string>
#include <vector>

namespace passport::testing {

// A box as it was asked for: text and caption in Windows-1251, and the flags.
struct RecordedBox {
    std::string text;
    std::string caption;
    unsigned flags = 0;

    friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
    friend void PrintTo(const RecordedBox& box, std::ostream* os);
};

class MessageBoxRecorder {
public:
    // A message box that records its arguments here; it must not outlive the recorder.
    MessageBoxFn box();

    std::vector<RecordedBox> boxes;
};

} // namespace passport::testing
