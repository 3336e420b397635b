// Where the table goes: a file, replaced only by a complete new one, or standard output.
#pragma once

#include "passport/atomic_write.h"

#include <optional>
#include <string>
#include <string_view>

namespace passport::collect {

// Thrown by a maker of bytes that cannot go on: its message says why.
struct SourceFailure {
    std::string message;
};

// Puts the bytes that `source` makes in the place of the file at `path` through the library's one
// safe replace: an unguessable temporary file beside it, forced onto the disk, then renamed over
// it. On failure the old file stays as it was, and the result says why.
std::optional<std::string> WriteTableFile(const std::string& path, const ByteSource& source);

// The bytes of the file at `path`, a part at a time; a failure to read it is thrown as
// SourceFailure with `failure` in front of its cause.
ByteSource FileBytes(const std::string& path, const std::string& failure);

std::optional<std::string> WriteToStandardOutput(std::string_view bytes);

// A descriptor among 0, 1 and 2 that the tool was started without would be handed to the next
// file opened, and messages or the table would land in it. Each closed one is taken by
// /dev/null; standard output that was closed still reports the failure when the table is
// written there.
void GuardStandardDescriptors();

} // namespace passport::collect
