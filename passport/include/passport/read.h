// Reads a passport file back into a record, strictly, and says what is wrong with it.
#pragma once

#include "passport/entries.h"
#include "passport/record.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace passport {

struct ReadProblem {
    int line = 0;        // line of the file, from 1; 0 when the problem concerns the whole file
    std::string message; // Windows-1251, like every message of the library

    friend bool operator==(const ReadProblem&, const ReadProblem&) = default;
};

// The encoding a file was read in. The writer writes Windows-1251 alone; a file in another one
// was saved again by another program and is read after converting it back.
enum class FileEncoding { Windows1251, Utf8, Utf16 };

struct ReadResult {
    TPassport passport;
    FileEncoding encoding = FileEncoding::Windows1251;
    // The entries (indices into kEntries) whose label and value were read. A field that is not
    // set here holds its default value, which tells nothing about the file.
    std::bitset<kEntries.size()> found;
    // The problems, in line order: all of them, or the first ones up to the number asked for;
    // empty when the file is exactly as the writer writes it.
    std::vector<ReadProblem> problems;
    // Problems that were found after those kept, counted only, so that a file with millions of
    // faults costs no more memory than one with a few.
    std::size_t omittedProblems = 0;
    // More than one reading of the memo entries fits the file; the first one was taken and a
    // problem says where the readings part.
    bool ambiguous = false;

    bool ok() const { return problems.empty() && omittedProblems == 0; }
};

// The words that begin the problem saying where the readings of an ambiguous file part. A file
// whose problems are all of this kind was read whole and gives its own bytes back when written
// again; only a memo may end elsewhere than its author meant.
inline constexpr std::string_view kAmbiguityProblem = "неоднозначно:"_cp1251;

inline bool IsAmbiguity(const ReadProblem& problem)
{
    return problem.message.starts_with(kAmbiguityProblem);
}

// The words that begin the problem of a file in UTF-8 or UTF-16, which concerns the whole file.
// Where every character of such a file exists in Windows-1251, that is its only problem of the
// encoding, and its values are exactly the ones it shows; else the first character that
// Windows-1251 lacks is a problem of its line besides.
inline constexpr std::string_view kConversionProblem = "файл сохранён в кодировке "_cp1251;

inline bool IsConversion(const ReadProblem& problem)
{
    return problem.line == 0 && problem.message.starts_with(kConversionProblem);
}

// Files larger than this are refused unread: a typed passport is a few kilobytes.
inline constexpr std::uintmax_t kMaxPassportFileSize = 16u << 20;

inline constexpr std::size_t kAllProblems = std::numeric_limits<std::size_t>::max();

// The problem of a file beyond kMaxPassportFileSize, in Windows-1251.
std::string FileTooLargeMessage();

// Reads the bytes of one passport file.
//
// The format is the writer's: the line "#v 1.0", then the 55 labelled entries in their fixed
// order, each ending in CR LF, and nothing after the last one. A memo's continuation lines are
// told from the next entry only by that order, so where more than one reading fits, the one whose
// memos end earliest is taken and the file is reported as ambiguous. A file saved again as UTF-8
// or UTF-16 is reported (IsConversion) and then read after converting it back to Windows-1251,
// the first character that Windows-1251 lacks reported at its line. Of the problems, the first
// `keptProblems` in line order are kept and the rest only counted.
ReadResult ReadPassport(std::string_view bytes, std::size_t keptProblems = kAllProblems);

// The same into `result`, which it replaces whole but whose buffers it reuses, so that a reader of
// many files allocates little for each.
void ReadPassport(std::string_view bytes, std::size_t keptProblems, ReadResult& result);

} // namespace passport
