#include "source/message_entry.h"

namespace {

// Reads one or more decimal digits from c, converting them modulo 65536 (a
// sum kept in 32 bits has the same low 16 bits). Returns the byte after
// them, or nullptr when c does not start with a digit.
const char* read_number(const char* c, const char* end, std::uint32_t& number)
{
    if (c == end || static_cast<unsigned>(*c - '0') > 9) return nullptr;
    std::uint32_t value = 0;
    do {
        value = value * 10 + static_cast<unsigned>(*c - '0');
        ++c;
    } while (c != end && static_cast<unsigned>(*c - '0') <= 9);
    number = value;
    return c;
}

} // namespace

const char* parse_entry(std::uint16_t& message_id, std::string_view content)
{
    const char* const end = content.data() + content.size();
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    const char* c = read_number(content.data(), end, major);
    if (c == nullptr || c == end || *c != '.') return nullptr;
    c = read_number(c + 1, end, minor);
    // The colon, and at least one byte of text after it.
    if (c == nullptr || end - c < 2 || *c != ':') return nullptr;

    message_id = static_cast<std::uint16_t>(((major & 0xFF) << 8) | (minor & 0xFFFF));
    return c + 1;
}

const char* parse_entry(std::uint16_t& message_id, const char* line)
{
    return parse_entry(message_id, std::string_view(line));
}
