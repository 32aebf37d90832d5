/*
 * Decodes and validates UTF-8 one character at a time, and encodes code points back into it.
 * utf8_sequence_length sorts a lead byte by its sequence length. decode_utf8 builds on that and
 * returns length 0 for overlong, surrogate, out-of-range and cut-short sequences.
 * first_invalid_utf8 walks a text with decode_utf8, and append_utf8 writes the shortest form that
 * decode_utf8 accepts.
 */
#include "codepage/utf8.h"

namespace {

// Whether byte is 10xxxxxx, the second to fourth byte of a character.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::size_t utf8_sequence_length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because a two-byte form from them could only hold a character below
    // 0x80, which is overlong.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    // F4 90 and above would go past U+10FFFF; decode_utf8 catches that after it assembles the
    // value.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Utf8Character decode_utf8(std::string_view text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8_sequence_length(lead);
    if (length == 1) return {lead, 1};
    if (length == 0) return {0, 0};

    // The lead byte's own bits, and the smallest character of that length:
    // below it the same character has a shorter form.
    static constexpr unsigned char lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr char32_t smallest_of_length[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t character = lead & lead_bits[length];
    const char32_t smallest = smallest_of_length[length];
    // The length is checked before any continuation byte is read, so a sequence cut short at the
    // end of text is never read past its end.
    if (text.size() - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[at + i]);
        if (!is_continuation(byte)) return {0, 0};
        // For E2 80 94: 0xE2 & 0x0F gives 0x2, then 0x2 << 6 | 0x00 gives 0x80, then 0x80 << 6 |
        // 0x14 gives U+2014.
        character = (character << 6) | (byte & 0x3F);
    }
    // E0 80 80 assembles to 0, which is below 0x800, so it is rejected as overlong.
    if (character < smallest || character > 0x10FFFF) return {0, 0};
    if (character >= 0xD800 && character <= 0xDFFF) return {0, 0};
    return {character, length};
}

std::size_t first_invalid_utf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Character decoded = decode_utf8(text, at);
        // The offset is that of the sequence's lead byte, even when the bad byte is a later
        // continuation byte.
        if (decoded.length == 0) return at;
        at += decoded.length;
    }
    return text.size();
}

void append_utf8(std::string& out, char32_t character)
{
    // The thresholds match smallest_of_length in decode_utf8, so each character gets its shortest
    // form and decodes back to itself.
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}
