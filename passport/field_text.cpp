/*
 * Fits text to a passport field, words the notice about what was changed, and refuses a record
 * whose values would break the file. ForField first settles line breaks by field kind, then
 * replaces characters that have no Windows-1251 byte, composing the text only if something had to
 * be replaced. FieldNoticeText turns the replaced characters and the count of joined breaks into
 * one message for the user. RequireWritable stands apart from that path: it changes nothing and
 * throws at the first faulty value in file order.
 */
#include "passport/field_text.h"

#include "passport/cp1251.h"

#include <algorithm>
#include <string_view>

namespace passport {

namespace {

// None of these three has a Windows-1251 byte, so JoinBreaks has to run before ReplaceEach, which
// would turn them into "?".
constexpr char16_t kNextLine = u'\u0085';
constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';

constexpr std::size_t kNamedAtMost = 5;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Each break as the field keeps it; a CR LF is one break.
std::u16string JoinBreaks(std::u16string_view text, FieldKind kind, std::size_t& joined)
{
    // In a memo a lone LF grows to CR LF and is not counted. In any other kind two CR LF in a row
    // become two spaces, and joined rises by two.
    const std::u16string_view lineEnd = kind == FieldKind::Memo ? u"\r\n" : u" ";
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            out += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += lineEnd;
        if (kind != FieldKind::Memo)
            ++joined;
    }
    return out;
}

// Each character that Windows-1251 cannot hold as "?", and those characters, each once.
FieldInput ReplaceEach(std::u16string_view text)
{
    FieldInput result;
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair =
            IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
        // Taken before i moves past the low half, so that a pair is recorded whole and leaves one
        // "?" in the text, not two.
        const std::u16string_view character = text.substr(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        // A lone surrogate is no character at all; it cannot be stored either. No character
        // beyond the Basic Plane is in Windows-1251.
        if (!pair && !IsHighSurrogate(unit) && !IsLowSurrogate(unit) && cp1251::ByteOf(unit) >= 0) {
            result.text += unit;
            continue;
        }
        result.text += u'?';
        // The list keeps the order of first appearance, while the text still gets a "?" for each
        // occurrence.
        if (std::find(result.replaced.begin(), result.replaced.end(), character) ==
            result.replaced.end())
            result.replaced.emplace_back(character);
    }
    return result;
}

char32_t CodePointOf(std::u16string_view character)
{
    // For the units D83D DE00 the high half gives 0x3D << 10 = 0xF400 and the low half 0x200, so
    // the sum is 0x1F600.
    if (character.size() == 2)
        return 0x10000 + ((char32_t{character[0]} - 0xD800) << 10) + (character[1] - 0xDC00);
    return character.empty() ? 0 : character[0];
}

// "U+0301": at least four hexadecimal digits, in capitals.
std::u16string CodeName(char32_t code)
{
    std::u16string digits;
    // Runs at least once, so that 0 still yields a digit and is padded to "0000"; 0x301 yields
    // "301", then "0301".
    do {
        digits.insert(digits.begin(), u"0123456789ABCDEF"[code & 0xF]);
        code >>= 4;
    } while (code != 0);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), u'0');
    return u"U+" + digits;
}

// Gives the code instead of the character when it would not be seen between the quotes, and also
// when no test for invisible characters was supplied.
std::u16string Shown(const std::u16string& character, const UnicodeFacts& unicode)
{
    const char32_t code = CodePointOf(character);
    const bool loneSurrogate = character.size() == 1 && code >= 0xD800 && code <= 0xDFFF;
    if (loneSurrogate || !unicode.invisible || unicode.invisible(code))
        return CodeName(code);
    return character;
}

// Needs a non-empty list, which FieldNoticeText ensures. With six characters, five are quoted and
// "и другие" stands for the last.
std::u16string ReplacedNotice(const std::vector<std::u16string>& replaced,
                              const UnicodeFacts& unicode)
{
    std::u16string quoted;
    for (std::size_t i = 0; i < std::min(replaced.size(), kNamedAtMost); ++i) {
        if (i > 0)
            quoted += u", ";
        quoted += u"«" + Shown(replaced[i], unicode) + u"»";
    }
    if (replaced.size() == 1)
        return u"Символ " + quoted + u" нельзя сохранить в паспорте и заменён на «?»";
    if (replaced.size() > kNamedAtMost)
        quoted += u" и другие";
    return u"Символы " + quoted + u" нельзя сохранить в паспорте и заменены на «?»";
}

// Where a message says the fault is: in the field named by its label without the closing colon.
std::string InField(const Entry& entry)
{
    // The label of ID is the file's title phrase and has no colon, so it would not read as a field
    // name in the message.
    if (entry.text == &TPassport::ID)
        return "в идентификаторе работы";
    std::string label = Cp1251ToUtf8(entry.label);
    if (label.ends_with(':'))
        label.pop_back();
    return "в поле «" + label + "»";
}

// Whether a memo's value has a CR or LF that is not part of one CR LF.
bool HasBareLineEnd(std::string_view value)
{
    // Stepping over both halves of a pair keeps its LF from being taken for a bare one; in CR CR
    // LF the first CR is bare.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            ++i;
        else if (value[i] == '\r' || value[i] == '\n')
            return true;
    }
    return false;
}

} // namespace

// Judges a single unit, so both halves of a CR LF count as breaks here; JoinBreaks does the
// pairing.
bool IsLineBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n' || unit == kNextLine || unit == kLineSeparator ||
           unit == kParagraphSeparator;
}

// If composed joins "и" and U+0306 into "й", the first pass finds U+0306 unstorable, the second
// finds a byte for "й", and nothing is reported as replaced.
FieldInput ForField(std::u16string_view text, FieldKind kind, const UnicodeFacts& unicode)
{
    std::size_t joined = 0;
    const std::u16string lines = JoinBreaks(text, kind, joined);
    FieldInput input = ReplaceEach(lines);
    // Only text that needs a replacement is composed; all else stays exactly as it came.
    if (!input.replaced.empty() && unicode.composed)
        input = ReplaceEach(unicode.composed(lines));
    // Set last, because the second ReplaceEach overwrites the whole of input and would lose the
    // count.
    input.joinedBreaks = joined;
    return input;
}

std::u16string FieldNoticeText(const std::vector<std::u16string>& replaced,
                               std::size_t joinedBreaks, const UnicodeFacts& unicode)
{
    std::u16string notice = replaced.empty() ? std::u16string() : ReplacedNotice(replaced, unicode);
    if (joinedBreaks > 0) {
        if (!notice.empty())
            notice += u". ";
        notice += joinedBreaks == 1
                      ? u"Перевод строки заменён пробелом: в этом поле одна строка"
                      : u"Переводы строки заменены пробелами: в этом поле одна строка";
    }
    return notice;
}

// Keeps the address of entry, which must therefore outlive the error; RequireWritable passes
// elements of the static kFields table.
UnwritableValueError::UnwritableValueError(const Entry& entry, const std::string& message)
    : std::runtime_error(message), entry_(&entry)
{}

void RequireWritable(const TPassport& passport)
{
    for (const Entry& entry : kFields) {
        // A flag has a null text pointer, which must not be followed below.
        if (!entry.isText())
            continue;
        const std::string& value = passport.*entry.text;
        // The first test that matches wins, so a value with both a bad line break and byte 0x98 is
        // reported for the break alone.
        const char* fault = nullptr;
        if (entry.kind == FieldKind::Line && value.find_first_of("\r\n") != std::string::npos)
            fault = " перевод строки, а это одна строка файла";
        else if (entry.kind == FieldKind::Memo && HasBareLineEnd(value))
            fault = " перевод строки без пары знаков CR LF, которыми файл разделяет строки";
        else if (value.find('\x98') != std::string::npos)
            fault = " байт 0x98, которому в Windows-1251 не отвечает ни один знак";
        if (fault)
            throw UnwritableValueError(entry, "Паспорт не записан: " + InField(entry) + fault);
    }
}

} // namespace passport
