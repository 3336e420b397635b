// The words of the errno values that only some systems have, and the name of any other.
#include "tools/collect/system_error.h"

#include <cerrno>
#include <cstring>

namespace passport::collect {

std::string OtherErrnoText(int errnum)
{
    switch (errnum) {
    case EDQUOT:
        return "исчерпана дисковая квота";
    case ESTALE:
        return "файл на сетевом диске больше недоступен";
    case EHOSTDOWN:
        return "сервер сетевого диска недоступен";
    default:
        break;
    }
    if (const char* symbol = ::strerrorname_np(errnum))
        return std::string("системная ошибка ") + symbol;
    return "системная ошибка с кодом " + std::to_string(errnum);
}

std::string WindowsErrorText(unsigned long code)
{
    // No call of this system gives one.
    return "системная ошибка Windows с кодом " + std::to_string(code);
}

} // namespace passport::collect
