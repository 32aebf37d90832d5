// A message entry of a language source: "major.minor:text".
//
//   major  one or more decimal digits, from the first byte of the content
//   .      exactly one point
//   minor  one or more decimal digits
//   :      the first colon of the content
//   text   one or more bytes, everything after that colon
//
// Each number is converted modulo 65536 (leading zeros mean nothing). The
// message identifier is (major mod 256) << 8, OR-ed with the whole 16-bit
// minor number: major x 256 + minor for numbers up to 255.
#pragma once

#include <cstdint>
#include <string_view>

// Takes apart the content of a line (which holds no NUL; it is read only
// within its bounds). Returns the position of the text (the byte after the
// first colon) and sets message_id, or returns nullptr for a malformed entry
// and leaves message_id untouched. Inline: it runs once for every line of
// every source.
inline const char* parse_entry(std::uint16_t& message_id, std::string_view content);

// The same for a NUL-terminated line: its content ends at the NUL.
const char* parse_entry(std::uint16_t& message_id, const char* line);

namespace message_entry {

// Reads one or more decimal digits from c, converting them modulo 65536 (a
// sum kept in 32 bits has the same low 16 bits). Returns the byte after
// them, or nullptr when c does not start with a digit.
inline const char* read_number(const char* c, const char* end, std::uint32_t& number)
{
    if (c == end) return nullptr;
    unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit > 9) return nullptr;
    std::uint32_t value = digit;
    while (++c != end && (digit = static_cast<unsigned char>(*c) - unsigned{'0'}) <= 9) value = value * 10 + digit;
    number = value;
    return c;
}

} // namespace message_entry

inline const char* parse_entry(std::uint16_t& message_id, std::string_view content)
{
    const char* const end = content.data() + content.size();
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    using message_entry::read_number;
    const char* c = read_number(content.data(), end, major);
    if (c == nullptr || c == end || *c != '.') return nullptr;
    c = read_number(c + 1, end, minor);
    // The colon, and at least one byte of text after it.
    if (c == nullptr || end - c < 2 || *c != ':') return nullptr;

    message_id = static_cast<std::uint16_t>(((major & 0xFF) << 8) | (minor & 0xFFFF));
    return c + 1;
}
