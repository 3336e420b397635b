// The codes that an IOError carries: error numbers as Windows reports them for its file
// functions. The organisers' tools and the messages of the error box know these numbers, so the
// program keeps them wherever it runs: each platform's own errors map onto them, and a cause gives
// the same code, and the same message, everywhere.
#pragma once

namespace passport::io_code {

inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kGeneralFailure = 31; // a device or system fault with no code of its own
inline constexpr int kSharingViolation = 32;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFullRunTime = 101; // has a message, but no failure here gives it
inline constexpr int kInvalidNumericInput = 106;
inline constexpr int kBrokenPipe = 109;
inline constexpr int kDiskFull = 112;
inline constexpr int kOperationAborted = 995;
inline constexpr int kDeviceError = 1117;

} // namespace passport::io_code
