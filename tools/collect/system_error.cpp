#include "tools/collect/system_error.h"

#include <array>
#include <string_view>
#include <utility>

namespace passport::collect {

namespace {

constexpr std::array<std::pair<std::errc, std::string_view>, 10> kTexts{{
    {std::errc::no_such_file_or_directory, "нет такого файла или папки"},
    {std::errc::permission_denied, "нет доступа"},
    {std::errc::operation_not_permitted, "нет доступа"},
    {std::errc::is_a_directory, "это папка"},
    {std::errc::not_a_directory, "часть пути не папка"},
    {std::errc::no_space_on_device, "на диске нет места"},
    {std::errc::read_only_file_system, "диск только для чтения"},
    {std::errc::filename_too_long, "слишком длинное имя"},
    {std::errc::too_many_files_open, "открыто слишком много файлов"},
    {std::errc::io_error, "ошибка ввода-вывода"},
}};

} // namespace

std::string SystemErrorText(const std::error_code& error)
{
    for (const auto& [condition, text] : kTexts) {
        if (error == condition)
            return std::string(text);
    }
    return "системная ошибка " + std::to_string(error.value());
}

std::string SystemErrorText(int errnum)
{
    return SystemErrorText(std::error_code(errnum, std::generic_category()));
}

} // namespace passport::collect
