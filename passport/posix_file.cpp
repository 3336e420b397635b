/*
 * Drains a descriptor chunk by chunk into the caller's string, which keeps whatever arrived before
 * an error.
 */
#include "passport/posix_file.h"

#include <algorithm>
#include <cerrno>

namespace passport {

int ReadUpTo(int fd, std::size_t limit, std::string& bytes)
{
    char buffer[1 << 16];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Reaching the limit also gives 0, so the result alone does not tell whether input remains.
    return 0;
}

} // namespace passport
