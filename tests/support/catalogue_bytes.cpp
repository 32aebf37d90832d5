/*
 * Builds catalogue bytes by hand for tests. hex turns spaced hex pairs into bytes, repeat tiles a
 * piece, record lays out one message record, and catalogue_entry puts a block under a two-byte
 * code with its length. Each throws rather than return bytes that break the layout.
 */
#include "support/catalogue_bytes.h"

#include <stdexcept>

std::string hex(std::string_view pairs)
{
    std::string bytes;
    int high = -1;
    for (const char c : pairs) {
        if (c == ' ') continue;
        int value = 0;
        if (c >= '0' && c <= '9') value = c - '0';
        else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        else throw std::invalid_argument("not a hex digit in: " + std::string(pairs));
        // The first digit of a pair waits in high and the second completes the byte, so "4B" gives
        // 4 * 16 + 11 = 75.
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits in: " + std::string(pairs));
    return bytes;
}

std::string repeat(std::size_t count, std::string_view piece)
{
    std::string bytes;
    bytes.reserve(count * piece.size());
    for (std::size_t i = 0; i < count; ++i) bytes += piece;
    return bytes;
}

std::string record(unsigned message_id, std::string_view text)
{
    // The length byte counts the NUL too, so 254 bytes of text give 255, the most one byte holds.
    if (text.empty() || text.size() > 254) throw std::logic_error("no such record");
    std::string bytes;
    bytes.push_back(static_cast<char>(message_id & 0xFF));
    // The identifier is written as two bytes, low byte first: 0x1234 gives 0x34 then 0x12.
    bytes.push_back(static_cast<char>(message_id >> 8));
    bytes.push_back(static_cast<char>(text.size() + 1));
    bytes += text;
    bytes.push_back('\0');
    return bytes;
}

std::string catalogue_entry(std::string_view code, std::string_view block)
{
    if (code.size() != 2 || block.size() > 0xFFFF) throw std::logic_error("no such entry");
    std::string bytes(code);
    // The block length is written as two bytes, low byte first, which is why a block is capped at
    // 0xFFFF bytes.
    bytes.push_back(static_cast<char>(block.size() & 0xFF));
    bytes.push_back(static_cast<char>(block.size() >> 8));
    bytes += block;
    return bytes;
}
