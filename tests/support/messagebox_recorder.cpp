/*
 * Keeps each box asked for as a list entry, printable in UTF-8.
 */
#include "messagebox_recorder.h"

#include "passport/cp1251.h"

namespace passport::testing {

void PrintTo(const RecordedBox& box, std::ostream* os)
{
    *os << "{\"" << Cp1251ToUtf8(box.text) << "\", \"" << Cp1251ToUtf8(box.caption) << "\", "
        << box.flags << '}';
}

MessageBoxFn MessageBoxRecorder::box()
{
    // Holds a pointer to this recorder, so a copied recorder's list gets nothing.
    return [this](const std::string& text, const std::string& caption, unsigned flags) {
        boxes.push_back({text, caption, flags});
    };
}

} // namespace passport::testing
