#include "source/message_entry.h"

const char* parse_entry(std::uint16_t& message_id, const char* line)
{
    // One pass: each number is converted while its digits are counted.
    const char* point = nullptr;
    const char* colon = nullptr;
    std::uint16_t major = 0;
    std::uint16_t number = 0;  // the number being read
    int digit_count = 0;       // of the number being read

    for (const char* c = line;; ++c) {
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
            if (*c == ':') colon = c;
            break;
        }
    }

    // digit_count now counts the minor number's digits: "7.:x" is malformed.
    if (point == nullptr || colon == nullptr || digit_count == 0 || colon[1] == '\0') {
        return nullptr;
    }

    message_id = static_cast<std::uint16_t>(((major & 0xFF) << 8) | number);
    return colon + 1;
}
