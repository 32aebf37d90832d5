#include "catalogue/catalogue_text.h"

MessageIdText message_id_text(std::uint16_t message_id)
{
    MessageIdText text;
    std::snprintf(text.chars, sizeof text.chars, "%u.%u", unsigned{message_id} >> 8, unsigned{message_id} & 0xFFu);
    return text;
}

void write_message_numbers(std::FILE* out, std::uint16_t message_id)
{
    std::fputs(message_id_text(message_id).chars, out);
}

void write_language_code(std::FILE* out, LanguageCode code)
{
    for (const unsigned char byte : code.bytes()) {
        if (byte >= 0x21 && byte <= 0x7E) std::fputc(byte, out);
        else std::fprintf(out, "\\x%02X", unsigned{byte});
    }
}
