/*
 * Turns a message identifier into "major.minor" text and back, and writes identifiers and language
 * codes to a stream. write_message_numbers goes through message_id_text, so every tool spells an
 * identifier the same way.
 */
#include "catalogue/catalogue_text.h"

MessageIdText message_id_text(std::uint16_t message_id)
{
    MessageIdText text;
    // The high byte is the major number and the low byte the minor one: 0x0205 gives 2 and 5, so
    // "2.5". The longest form, "255.255", fills 7 of the 8 chars and leaves room for the NUL.
    std::snprintf(text.chars, sizeof text.chars, "%u.%u", unsigned{message_id} >> 8, unsigned{message_id} & 0xFFu);
    return text;
}

std::optional<std::uint16_t> parse_message_id_text(std::string_view text)
{
    unsigned numbers[2] = {0, 0};
    std::size_t at = 0;
    for (unsigned& number : numbers) {
        std::size_t digits = 0;
        // Reading stops at a fourth digit so that a long run of digits cannot overflow number.
        // That fourth digit then fails the check below: "1234.5" reads 1234 with 4 digits and
        // yields nothing.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            number = number * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || number > 255) return std::nullopt;
        // Only the first number must be followed by a dot. After the second, the text must end:
        // "2.5" gives 2 << 8 | 5 = 0x0205, while "2.5x" yields nothing.
        if (&number == &numbers[0]) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
    }
    if (at != text.size()) return std::nullopt;
    return static_cast<std::uint16_t>(numbers[0] << 8 | numbers[1]);
}

void write_message_numbers(std::FILE* out, std::uint16_t message_id)
{
    std::fputs(message_id_text(message_id).chars, out);
}

void write_language_code(std::FILE* out, LanguageCode code)
{
    for (const unsigned char byte : code.bytes()) {
        // A space (0x20), a NUL or a byte from 0x7F up is written as four characters, for example
        // \x20.
        if (byte >= 0x21 && byte <= 0x7E) std::fputc(byte, out);
        else std::fprintf(out, "\\x%02X", unsigned{byte});
    }
}
