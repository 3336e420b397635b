// Where the table goes: a file, replaced only by a complete new one, or standard output.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace passport::collect {

// Fills the file at the given path; gives a plain message when that fails.
using FileWriter = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// Lets `write` fill a temporary file beside `path`, then puts it in the place of `path`. On any
// failure the temporary file is removed and an earlier file at `path` stays as it was.
std::optional<std::string> ReplaceFile(const std::filesystem::path& path, const FileWriter& write);

std::optional<std::string> WriteBytes(const std::filesystem::path& path, std::string_view bytes);

std::optional<std::string> WriteToStandardOutput(std::string_view bytes);

} // namespace passport::collect
