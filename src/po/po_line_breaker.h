// The line breaker of the PO writer: a string cut into the lines that
// gettext's msgcat writes it on, at most 79 columns wide where the Unicode
// line breaking rules (as far as the texts here need them) allow a break,
// never inside an escape sequence or a printf conversion of a c-format
// string. A byte of no valid UTF-8 character is laid out as a letter one
// column wide, so that any bytes can be written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The width that lines of a PO file keep to where they can.
inline constexpr std::size_t po_line_width = 79;

// Line breaking classes of the Unicode line breaking algorithm, as far as
// the characters written here need them; the rest count as letters.
enum class BreakClass { AL, HL, NU, SP, BA, HY, BB, B2, CL, CP, EX, IS, SY, OP, QU, GL, NS, IN, PR, PO, CM, ZW, WJ };

// One character of a string as written: its escaped bytes, its width in
// columns, and its line breaking class.
struct WrittenCharacter {
    std::string text;
    std::size_t width = 1;
    BreakClass break_class = BreakClass::AL;        // as the character before it sees it
    BreakClass class_at_its_end = BreakClass::AL;   // as the character after it sees it
    bool is_newline = false;
    std::size_t source_offset = 0;  // of its first byte in the unescaped string
};

// A string ready to be cut into lines: its characters as written, and
// before each (from the second on) whether a line may break there.
struct BreakableString {
    std::vector<WrittenCharacter> characters;
    std::vector<bool> break_allowed;
};

// text (UTF-8, or any bytes) as written in a PO string, with its break
// opportunities; with c_format, none inside a printf conversion ("%-10s").
BreakableString breakable_string(std::string_view text, bool c_format);

// The pieces of the lines of string when its first line starts at column
// start_column: a piece ends after each "\n" that is not the last character,
// and, where a line would pass the line width, at its last break
// opportunity (a line with none stays longer). Each piece is what stands
// between the quotes of its line; there is at least one.
std::vector<std::string> wrap_string(const BreakableString& string, std::size_t start_column);

// The columns of a comment or keyword: one a character (or invalid byte).
std::size_t text_width(std::string_view text);
