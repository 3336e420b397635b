// What the tool does when SIGINT (Ctrl+C), SIGTERM or SIGHUP ends it: removes the table's
// temporary file, if there is one, says so in one line and exits with 128 and the signal's number
// (130, 143, 129). The old table stays as it was.
#pragma once

#include <mutex>
#include <string>

namespace passport::collect::interruption {

// Blocks the signals in this thread and in every thread that it starts from now on, and starts
// the one thread that waits for them; before any other thread starts. `table` is the table file
// as the messages name it, empty for standard output.
void Start(const std::string& table);

// Held while the temporary file comes into being or takes the table's place, so that no signal is
// handled in between.
std::unique_lock<std::mutex> Hold();

// With Hold() held: the temporary file `name` in the folder of descriptor `folder` exists now,
// or, with a negative `folder`, no more.
void SetTemporary(int folder, const std::string& name);

// With Hold() held: the table has taken the place of the old one.
void SetWritten();

// The run is over and says so itself: a signal from now on waits for the process to end.
void Finish();

} // namespace passport::collect::interruption
