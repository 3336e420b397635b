// The name of the safe replace's temporary file, the same on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace passport {

// Random bytes that one temporary name takes, from the platform's secure source.
using TemporaryNameBits = std::array<unsigned char, 16>;

// ".passport-XXXXXXXXXXXXXXXX.tmp", each X one of 64 characters chosen by one random byte. A name
// of fixed length, so that a target of the longest legal name can still get a temporary file
// beside it; it begins with a dot so that a listing does not show it. Its 96 random bits (some 84
// where the file system ignores case) let nobody who shares the folder plant anything under it
// beforehand; an exclusive create would refuse such a name anyway, but only at the cost of the
// save.
std::string TemporaryName(const TemporaryNameBits& random);

} // namespace passport
