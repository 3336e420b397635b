// What the tool does when it is interrupted: on POSIX by SIGINT (Ctrl+C), SIGTERM or SIGHUP, on
// Windows by Ctrl+C, Ctrl+Break, the console window's closing or the end of the session. It
// removes the table's temporary file, if there is one, says so in one line and exits with 128
// and the number of the signal (130, 143, 129; on Windows those of the signals that stand for the
// same: 130 for Ctrl+C, 129 for a closed console, 143 for the session's end, and 149 for
// Ctrl+Break, SIGBREAK being 21 there). The old table stays as it was.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace passport::collect::interruption {

// Starts waiting for interruptions, before any other thread starts: on POSIX the signals are
// blocked in this thread and in every thread that it starts from now on, and one thread waits
// for them. `table` is the table file as the messages name it, empty for standard output.
void Start(const std::string& table);

// Held while the temporary file comes into being, closes or takes the table's place, so that no
// interruption is handled in between.
std::unique_lock<std::mutex> Hold();

// With Hold() held: the temporary file `name` exists now in the folder of the handle `folder`,
// open as `file` until that is none (-1), or, with no folder, no more.
void SetTemporary(std::intptr_t folder, const std::string& name, std::intptr_t file);

// With Hold() held: the table has taken the place of the old one.
void SetWritten();

// The run is over and says so itself: an interruption from now on waits for the process to end.
void Finish();

// Between the part that the platforms share and each platform's own.
// Shared: notes the table's name, first of all.
void Begin(const std::string& table);
// Shared: ends the process for the interruption that `cause` names ("сигналом SIGINT", ...),
// once no temporary file comes or goes, with the exit code `code`.
[[noreturn]] void Stop(std::string_view cause, int code);
// The platform's: removes the temporary file, closing it first if `file` is still open.
void RemoveTemporary(std::intptr_t folder, const std::string& name, std::intptr_t file) noexcept;
// The platform's: ends the process at once, with no cleaning up that another thread could hold.
[[noreturn]] void Exit(int code) noexcept;

} // namespace passport::collect::interruption
