/*
 * Walks UTF-8 text one DecodeUtf8 step at a time to validate, measure or cut it.
 */
#include "passport/utf8.h"

namespace passport {

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = DecodeUtf8(bytes, pos);
        if (!step.valid)
            return false;
        pos += step.length;
    }
    return true;
}

std::size_t Utf8Length(std::string_view utf8)
{
    std::size_t characters = 0;
    // A malformed step is not refused here: it counts as one character.
    for (std::size_t pos = 0; pos < utf8.size(); ++characters)
        pos += DecodeUtf8(utf8, pos).length;
    return characters;
}

std::size_t Utf8PrefixSize(std::string_view utf8, std::size_t characters)
{
    std::size_t pos = 0;
    // Stops between characters, or at the end when fewer remain: 2 characters of "aяb" take 1 + 2
    // = 3 bytes.
    for (; pos < utf8.size() && characters > 0; --characters)
        pos += DecodeUtf8(utf8, pos).length;
    return pos;
}

} // namespace passport
