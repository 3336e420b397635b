// The boundary between Qt's Unicode strings and the Windows-1251 bytes of the save path.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace shell {

// A character that Windows-1251 cannot hold becomes '?'.
std::string ToCp1251(const QString& text);
QString FromCp1251(std::string_view bytes);

} // namespace shell
