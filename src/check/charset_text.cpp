/*
 * Builds each charset finding as one string that opens with the identifier as "major.minor". For
 * the undefined-byte finding, origin picks where the code page was named and which advice closes
 * the text.
 */
#include "check/charset_text.h"

#include "catalogue/catalogue_text.h"

#include <cstdio>

std::string undefined_byte_text(std::uint16_t message_id, unsigned char byte, std::size_t offset,
                                std::string_view code_page, CodePageOrigin origin)
{
    char hex[8];
    // "0x%02X" of one byte gives at most "0xFF" and a NUL, 5 of the 8 chars.
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    const std::string page(code_page);
    const bool from_line = origin == CodePageOrigin::charset_line;
    // offset counts from 0 but the finding counts from 1: offset 4 is told as "byte 5". from_line
    // chooses both the naming clause and the advice, so the two always match.
    return std::string(message_id_text(message_id).chars) + ": byte " + hex + " at byte " + std::to_string(offset + 1) +
           " is not a character of " + page +
           (from_line ? ", the source's declared code page" : ", the code page given with --charset") +
           ": the program shows no letter for it; write the character in " + page +
           (from_line ? ", or correct the charset line" : ", or give the texts' code page with --charset");
}

std::string utf8_language_text(std::uint16_t message_id)
{
    return std::string(message_id_text(message_id).chars) +
           ": this language's texts look like UTF-8 (from this message on): the program shows its texts in a DOS "
           "code page, where these bytes show as other characters; compile them from a source in the code page";
}

// Unlike utf8_language_text, this wording is for a single message whose bytes differ from the
// language's other texts.
std::string utf8_message_text(std::uint16_t message_id)
{
    return std::string(message_id_text(message_id).chars) +
           ": this text looks like UTF-8, unlike the language's other texts: the program shows its texts in a DOS "
           "code page, where these bytes show as other characters; write it in the code page of the others";
}
