#include "source/message_entry.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint16_t decimal_value(const char* digits, const char* end)
{
    std::uint16_t value = 0;
    for (const char* digit = digits; digit != end; ++digit) {
        value = static_cast<std::uint16_t>(value * 10 + (*digit - '0'));
    }
    return value;
}

} // namespace

const char* parse_entry(std::uint16_t& message_id, const char* line)
{
    const char* point = nullptr;
    const char* colon = nullptr;
    int digit_count = 0; // of the number being read

    for (const char* c = line;; ++c) {
        if (is_digit(*c)) {
            ++digit_count;
        } else if (*c == '.') {
            if (point != nullptr || digit_count == 0) return nullptr;
            point = c;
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

    const std::uint16_t major = decimal_value(line, point);
    const std::uint16_t minor = decimal_value(point + 1, colon);
    message_id = static_cast<std::uint16_t>(((major & 0xFF) << 8) | minor);
    return colon + 1;
}
