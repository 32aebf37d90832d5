#include "check/charset_text.h"

#include "catalogue/catalogue_text.h"

#include <cstdio>

std::string undefined_byte_text(std::uint16_t message_id, unsigned char byte, std::size_t offset,
                                std::string_view code_page, CodePageOrigin origin)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    const std::string page(code_page);
    const bool from_line = origin == CodePageOrigin::charset_line;
    return std::string(message_id_text(message_id).chars) + ": byte " + hex + " at byte " + std::to_string(offset + 1) +
           " is not a character of " + page +
           (from_line ? ", the source's declared code page" : ", the code page given with --charset") +
           ": the program shows no letter for it; write the character in " + page +
           (from_line ? ", or correct the charset line" : ", or give the texts' code page with --charset");
}
