#include "po/po_line_breaker.h"

#include "codepage/utf8.h"

#include <cstdint>

namespace {
// The line breaking class of character c; letters, and what is not known
// here, are AL. Ambiguous characters (box drawing, ½, ²) are AL, as outside
// East Asian texts.
BreakClass break_class(char32_t c)
{
    if (c < 0x80) {
        if (c < 0x20 || c == 0x7F) return BreakClass::CM;
        if (c >= '0' && c <= '9') return BreakClass::NU;
        switch (c) {
        case ' ': return BreakClass::SP;
        case '!': case '?': return BreakClass::EX;
        case '"': case '\'': return BreakClass::QU;
        case '$': case '+': case '\\': return BreakClass::PR;
        case '%': return BreakClass::PO;
        case '(': case '[': case '{': return BreakClass::OP;
        case ')': case ']': return BreakClass::CP;
        case '}': return BreakClass::CL;
        case ',': case '.': case ':': case ';': return BreakClass::IS;
        case '-': return BreakClass::HY;
        case '/': return BreakClass::SY;
        case '|': return BreakClass::BA;
        default: return BreakClass::AL;
        }
    }
    switch (c) {
    case 0xA0: return BreakClass::GL;
    case 0xA1: case 0xBF: case 0x201A: case 0x201E: return BreakClass::OP;
    case 0xA2: case 0xB0: case 0x2030: case 0x2103: return BreakClass::PO;
    case 0xA3: case 0xA4: case 0xA5: case 0xB1: case 0x20A7: case 0x20AC: case 0x2116: return BreakClass::PR;
    case 0xAB: case 0xBB: case 0x2018: case 0x2019: case 0x201C: case 0x201D: return BreakClass::QU;
    case 0xAD: case 0x05BE: case 0x2013: return BreakClass::BA;
    case 0xB4: return BreakClass::BB;
    case 0x2014: return BreakClass::B2;
    case 0x2024: case 0x2025: case 0x2026: return BreakClass::IN;
    case 0x200B: return BreakClass::ZW;
    case 0x2060: case 0xFEFF: return BreakClass::WJ;
    case 0x203C: return BreakClass::NS;
    default: break;
    }
    if (c >= 0x80 && c < 0xA0) return BreakClass::CM;
    if (c >= 0x0300 && c <= 0x036F) return BreakClass::CM;
    if (c >= 0x0483 && c <= 0x0489) return BreakClass::CM;
    if (c >= 0x0591 && c <= 0x05C7 && c != 0x05C0 && c != 0x05C3 && c != 0x05C6) return BreakClass::CM;
    if ((c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05EF && c <= 0x05F2) || (c >= 0xFB1D && c <= 0xFB4F)) return BreakClass::HL;
    return BreakClass::AL;
}

bool is_letter_class(BreakClass c) { return c == BreakClass::AL || c == BreakClass::HL; }

// Whether a line may break between two characters of classes before and
// after (neither a space); before_before is the class of the character
// before "before" (or SP at the start).
bool break_allowed_between(BreakClass before_before, BreakClass before, BreakClass after)
{
    using B = BreakClass;
    if (before == B::ZW) return true;
    if (before == B::WJ || after == B::WJ || before == B::GL) return false;
    if (after == B::GL && before != B::BA && before != B::HY) return false;
    if (after == B::CL || after == B::CP || after == B::EX || after == B::IS || after == B::SY) return false;
    if (before == B::OP) return false;
    if ((before == B::CL || before == B::CP) && after == B::NS) return false;
    if (before == B::B2 && after == B::B2) return false;
    if (before == B::QU || after == B::QU) return false;
    if (after == B::BA || after == B::HY || after == B::NS || before == B::BB) return false;
    if (before_before == B::HL && (before == B::HY || before == B::BA)) return false;
    if (before == B::SY && after == B::HL) return false;
    if (after == B::IN) return false;
    if ((is_letter_class(before) && after == B::NU) || (before == B::NU && is_letter_class(after))) return false;
    if ((before == B::PR || before == B::PO) && is_letter_class(after)) return false;
    if (is_letter_class(before) && (after == B::PR || after == B::PO)) return false;
    if ((before == B::CL || before == B::CP || before == B::NU) && (after == B::PO || after == B::PR)) return false;
    if ((before == B::PO || before == B::PR) && (after == B::OP || after == B::NU)) return false;
    if ((before == B::HY || before == B::IS || before == B::NU || before == B::SY) && after == B::NU) return false;
    if (is_letter_class(before) && is_letter_class(after)) return false;
    // No rule keeps a letter to a '.', ',' or ':' before it: msgcat breaks there.
    if ((is_letter_class(before) || before == B::NU) && after == B::OP) return false;
    if (before == B::CP && (is_letter_class(after) || after == B::NU)) return false;
    return true;
}

// The escape gettext writes for byte c, or 0 when it is written as itself.
char escape_letter(char c)
{
    switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    case '\\': return '\\';
    case '"': return '"';
    default: return 0;
    }
}

// Columns a character takes, as gettext counts them: none for control
// characters, the soft hyphen and combining marks, two for the wide
// characters of East Asian scripts, one otherwise.
std::size_t character_width(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return 0;
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF ||
        c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || (c >= 0x200B && c <= 0x200F) ||
        (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF)
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

// Splits text into the characters it is written as. An escape sequence is
// one character, two columns wide, never broken, that breaks as its
// backslash on its left and as what follows the backslash on its right; a
// NUL is written as an octal escape, so that it survives a read.
std::vector<WrittenCharacter> written_characters(std::string_view text)
{
    std::vector<WrittenCharacter> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        WrittenCharacter character;
        character.source_offset = at;
        const char byte = text[at];
        if (const char letter = escape_letter(byte); letter != 0) {
            character.text = {'\\', letter};
            character.width = 2;
            character.break_class = BreakClass::PR;
            character.class_at_its_end = letter == '\\' ? BreakClass::PR : letter == '"' ? BreakClass::QU : BreakClass::AL;
            character.is_newline = byte == '\n';
            ++at;
        } else if (byte == '\0') {
            character.text = "\\000";
            character.width = 4;
            character.break_class = BreakClass::PR;
            character.class_at_its_end = BreakClass::NU;
            ++at;
        } else {
            // A byte of no valid UTF-8 character is laid out as itself, a
            // letter one column wide, so that any bytes can be written.
            const Utf8Character decoded = decode_utf8(text, at);
            const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
            character.text = std::string(text.substr(at, length));
            if (decoded.length != 0) {
                character.break_class = break_class(decoded.character);
                character.class_at_its_end = character.break_class;
                character.width = character_width(decoded.character);
            }
            at += length;
        }
        characters.push_back(std::move(character));
    }
    return characters;
}

// Marks, for a c-format string, the byte offsets inside printf conversions
// ("%-10s", "%%"): a line is not broken there. Conversions after the first
// malformed one are not looked at, as the string is then no format.
std::vector<bool> inside_conversions(std::string_view text)
{
    std::vector<bool> inside(text.size() + 1, false);
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '%') {
            ++at;
            continue;
        }
        const std::size_t start = at++;
        // argument number "N$"
        std::size_t digits_end = at;
        while (digits_end < text.size() && is_digit(text[digits_end])) ++digits_end;
        if (digits_end > at && digits_end < text.size() && text[digits_end] == '$') at = digits_end + 1;
        while (at < text.size() && std::string_view("-+ #0'I").find(text[at]) != std::string_view::npos) ++at;
        const auto skip_number_or_star = [&]() {
            if (at < text.size() && text[at] == '*') {
                ++at;
                std::size_t end = at;
                while (end < text.size() && is_digit(text[end])) ++end;
                if (end > at && end < text.size() && text[end] == '$') at = end + 1;
                return;
            }
            while (at < text.size() && is_digit(text[at])) ++at;
        };
        skip_number_or_star();
        if (at < text.size() && text[at] == '.') {
            ++at;
            skip_number_or_star();
        }
        while (at < text.size() && std::string_view("hlLqjzZt").find(text[at]) != std::string_view::npos) ++at;
        if (at >= text.size() || std::string_view("diouxXeEfFgGaAcspnmCS%").find(text[at]) == std::string_view::npos) break;
        for (std::size_t i = start + 1; i <= at; ++i) inside[i] = true;
        ++at;
    }
    return inside;
}

// For each written character from the second on, whether a line may break
// before it: never inside a protected printf conversion, nor before a line
// end; otherwise as the Unicode line breaking rules say for the classes.
std::vector<bool> break_opportunities(const std::vector<WrittenCharacter>& characters, const std::vector<bool>& protected_offsets)
{
    using B = BreakClass;
    // Combining marks and control characters take the class of what they
    // follow, and are letters after a space or at the start.
    std::vector<B> classes;      // left
    std::vector<B> end_classes;  // right
    for (const WrittenCharacter& character : characters) {
        classes.push_back(character.break_class);
        end_classes.push_back(character.class_at_its_end);
    }
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] != B::CM) continue;
        classes[i] = end_classes[i] = (i == 0 || end_classes[i - 1] == B::SP || end_classes[i - 1] == B::ZW) ? B::AL : end_classes[i - 1];
        // Attached to what it follows, unless that is a space.
        if (i > 0 && end_classes[i - 1] != B::SP && end_classes[i - 1] != B::ZW) classes[i] = B::CM;
    }
    std::vector<bool> allowed(characters.size(), false);
    for (std::size_t i = 1; i < characters.size(); ++i) {
        if (protected_offsets[characters[i].source_offset] || classes[i] == B::CM || characters[i].is_newline) continue;
        const B after = classes[i];
        const B before = end_classes[i - 1];
        if (after == B::SP || after == B::ZW) continue;
        if (before == B::SP) {
            std::size_t k = i - 1;
            while (k > 0 && end_classes[k] == B::SP) --k;
            const B before_spaces = end_classes[k];
            bool allow = true;
            if (before_spaces == B::OP) allow = false;
            else if (before_spaces == B::QU && after == B::OP) allow = false;
            else if ((before_spaces == B::CL || before_spaces == B::CP) && after == B::NS) allow = false;
            else if (before_spaces == B::B2 && after == B::B2) allow = false;
            if (before_spaces == B::ZW) allow = true;
            if (after == B::CL || after == B::CP || after == B::EX || after == B::IS || after == B::SY || after == B::WJ) allow = false;
            // A control character or combining mark after a space starts a
            // new piece whatever stands before the space (as gettext has it).
            if (characters[i].break_class == B::CM) allow = true;
            allowed[i] = allow;
        } else {
            // An escape's own left side is what stands before its right side.
            const B before_before = characters[i - 1].text[0] == '\\' ? classes[i - 1] : i >= 2 ? end_classes[i - 2] : B::SP;
            allowed[i] = break_allowed_between(before_before, before, after);
        }
    }
    return allowed;
}

} // namespace

BreakableString breakable_string(std::string_view text, bool c_format)
{
    BreakableString string;
    string.characters = written_characters(text);
    const std::vector<bool> protected_offsets =
        c_format ? inside_conversions(text) : std::vector<bool>(text.size() + 1, false);
    string.break_allowed = break_opportunities(string.characters, protected_offsets);
    return string;
}

std::vector<std::string> wrap_string(const BreakableString& string, std::size_t start_column)
{
    const std::vector<WrittenCharacter>& characters = string.characters;
    const std::vector<bool>& allowed = string.break_allowed;
    std::vector<std::string> lines;
    std::size_t line_start = 0;
    std::size_t column = start_column;
    std::size_t last_break = 0;  // 0: none on this line
    std::size_t column_at_last_break = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > line_start && allowed[i]) {
            last_break = i;
            column_at_last_break = column;
        }
        column += characters[i].width;
        // The closing quote must fit too.
        if (column + 1 > po_line_width && last_break > line_start) {
            std::string line;
            for (std::size_t k = line_start; k < last_break; ++k) line += characters[k].text;
            lines.push_back(std::move(line));
            column = start_column + (column - column_at_last_break);
            line_start = last_break;
            last_break = 0;
        }
        if (characters[i].is_newline && i + 1 < characters.size()) {
            std::string line;
            for (std::size_t k = line_start; k <= i; ++k) line += characters[k].text;
            lines.push_back(std::move(line));
            line_start = i + 1;
            column = start_column;
            last_break = 0;
        }
    }
    std::string line;
    for (std::size_t k = line_start; k < characters.size(); ++k) line += characters[k].text;
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

std::size_t text_width(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = decode_utf8(text, at).length;
        at += length == 0 ? 1 : length;
        ++width;
    }
    return width;
}
