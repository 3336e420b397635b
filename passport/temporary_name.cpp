/*
 * Fills a fixed template from the caller's random bytes, drawing no randomness itself.
 */
#include "temporary_name.h"

#include <string_view>

namespace passport {

std::string TemporaryName(const TemporaryNameBits& random)
{
    static constexpr std::string_view kAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
    // 256 divides evenly by 64, so the modulo favours no character: 0, 64, 128 and 192 all give
    // '0'.
    static_assert(kAlphabet.size() == 64);
    std::string name = ".passport-XXXXXXXXXXXXXXXX.tmp";
    std::size_t next = 0;
    for (char& c : name) {
        if (c == 'X')
            c = kAlphabet[random[next++] % kAlphabet.size()];
    }
    return name;
}

} // namespace passport
