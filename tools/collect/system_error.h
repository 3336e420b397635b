// Plain Russian words for the failures of the operating system that the tool meets.
#pragma once

#include <string>
#include <system_error>

namespace passport::collect {

// "нет доступа", "нет такого файла или папки", ... and a numbered text for the rest.
std::string SystemErrorText(const std::error_code& error);
std::string SystemErrorText(int errnum);

} // namespace passport::collect
