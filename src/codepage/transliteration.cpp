#include "codepage/transliteration.h"

#include "codepage/utf8.h"

std::optional<std::string> substitute_for(char32_t character, const CodePage* code_page)
{
    switch (character) {
    case 0x2018:  // LEFT SINGLE QUOTATION MARK
    case 0x2019:  // RIGHT SINGLE QUOTATION MARK
    case 0x201A:  // SINGLE LOW-9 QUOTATION MARK
        return "'";
    case 0x201C:  // LEFT DOUBLE QUOTATION MARK
    case 0x201D:  // RIGHT DOUBLE QUOTATION MARK
    case 0x201E:  // DOUBLE LOW-9 QUOTATION MARK
        return "\"";
    case 0x2026:  // HORIZONTAL ELLIPSIS
        return "...";
    case 0x2013:  // EN DASH
    case 0x2014:  // EM DASH
        return "-";
    case 0x00A0:  // NO-BREAK SPACE
    case 0x2009:  // THIN SPACE
    case 0x202F:  // NARROW NO-BREAK SPACE
        // The translator chose a space that does not break (French puts one
        // before ':' and inside quotes): kept so where the code page can.
        if (code_page != nullptr && byte_of_character(*code_page, 0x00A0)) {
            std::string no_break_space;
            append_utf8(no_break_space, 0x00A0);
            return no_break_space;
        }
        return " ";
    default:
        return std::nullopt;
    }
}
