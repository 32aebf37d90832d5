#include "source/message_entry.h"

const char* parse_entry(std::uint16_t& message_id, std::string_view content)
{
    // One pass: each number is converted while its digits are counted.
    const char* const end = content.data() + content.size();
    const char* c = content.data();
    const char* point = nullptr;
    std::uint16_t major = 0;
    std::uint16_t number = 0;  // the number being read
    int digit_count = 0;       // of the number being read

    for (; c != end; ++c) {
        const auto digit = static_cast<unsigned>(*c - '0');
        if (digit <= 9) {
            number = static_cast<std::uint16_t>(number * 10 + digit);
            ++digit_count;
        } else if (*c == '.') {
            if (point != nullptr || digit_count == 0) return nullptr;
            point = c;
            major = number;
            number = 0;
            digit_count = 0;
        } else {
            break;
        }
    }

    // digit_count now counts the minor number's digits: "7.:x" is malformed.
    // The text needs at least one byte after the colon.
    if (point == nullptr || digit_count == 0 || end - c < 2 || *c != ':') return nullptr;

    message_id = static_cast<std::uint16_t>(((major & 0xFF) << 8) | number);
    return c + 1;
}

const char* parse_entry(std::uint16_t& message_id, const char* line)
{
    return parse_entry(message_id, std::string_view(line));
}
