// The recorder of message boxes hooked into the shell: while it lives, every box that the
// program would show (the save command's, an error report, a failed start) is recorded instead.
#pragma once

#include "messagebox_recorder.h"
#include "shell/encoding.h"
#include "shell/messagebox.h"

#include <QString>

namespace passport::testing {

class ShownBoxes : public MessageBoxRecorder {
public:
    ShownBoxes() : sink_(box()) {}

private:
    shell::ScopedMessageBoxSink sink_;
};

// What a recorded box says and how it is captioned, in Unicode.
inline QString TextOf(const RecordedBox& box)
{
    return shell::FromCp1251(box.text);
}

inline QString CaptionOf(const RecordedBox& box)
{
    return shell::FromCp1251(box.caption);
}

} // namespace passport::testing
