// What a text field of the passport may hold, and what becomes of text that it may not: the rules
// behind every front end's fields, so that each toolkit only hands its text through them. Text
// comes in and goes out as UTF-16, the toolkits' own (Qt's QString, the Win32 wide functions).
#pragma once

#include "passport/entries.h"
#include "passport/record.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace passport {

// What the rules need of the Unicode character database, which the C++ standard library lacks:
// each front end hands in its toolkit's.
struct UnicodeFacts {
    // The text in Normalization Form C.
    std::u16string (*composed)(std::u16string_view text) = nullptr;
    // Whether the character shows nothing by itself: a combining mark, a space other than the
    // blank, a line or paragraph separator, a control or format character, a surrogate, a
    // private-use or unassigned code point.
    bool (*invisible)(char32_t character) = nullptr;
};

// Text on its way into a field, as the field is to hold it.
struct FieldInput {
    std::u16string text;
    // The characters that Windows-1251 cannot hold, each once, in the order they first occur;
    // each of them is "?" in `text`.
    std::vector<std::u16string> replaced;
    // How many line breaks became blanks in a line field.
    std::size_t joinedBreaks = 0;
};

// Whether the character is a line break: CR, LF, NEL, the line or the paragraph separator.
bool IsLineBreak(char16_t unit);

// `text` as a field of `kind` (FieldKind::Line or FieldKind::Memo) holds it:
// - in a line field each line break (CR LF, CR, LF, NEL, LS or PS) becomes one blank, since the
//   field's value is one line of the file; in a memo each becomes CR LF, the memo's own line end;
// - then each character that Windows-1251 cannot hold becomes "?". Where some character must go,
//   the text is composed first, so that "е" with a combining diaeresis becomes "ё", not "е?".
// Text that a field of that kind holds as it is comes back unchanged.
FieldInput ForField(std::u16string_view text, FieldKind kind, const UnicodeFacts& unicode);

// The notice beside a field that says what it changed: "Символ «ө» нельзя сохранить в паспорте и
// заменён на «?»", for several "Символы «ө», «ә» ... заменены на «?»" (five named at most, then
// "и другие"), and for breaks "Перевод строки заменён пробелом: в этом поле одна строка" (plural
// for several). A character that shows nothing by itself is named by its code, U+0301. Empty when
// nothing was changed.
std::u16string FieldNoticeText(const std::vector<std::u16string>& replaced,
                               std::size_t joinedBreaks, const UnicodeFacts& unicode);

// A record that the file cannot hold as it is: a value that would break the file's line
// structure, or a byte that the reader refuses. what() says which field, in Russian (UTF-8).
class UnwritableValueError : public std::runtime_error {
public:
    UnwritableValueError(const Entry& entry, const std::string& message);
    const Entry& entry() const noexcept { return *entry_; }

private:
    const Entry* entry_;
};

// The writer's own guard, for records that did not come through a field's rules: throws
// UnwritableValueError for the first text value that holds CR or LF in a line text, a CR or LF
// that is not one CR LF in a memo, or byte 0x98, which Windows-1251 leaves unassigned.
void RequireWritable(const TPassport& passport);

} // namespace passport
