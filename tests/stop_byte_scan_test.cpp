/*
 * Checks three stop-byte scans against a byte-by-byte reference over 20000 pseudo-random 64-byte
 * blocks: the portable scan, the SSE2 scan when the build targets SSE2, and stop_byte_mask. Each
 * must give a 64-bit mask with bit i set exactly where byte i is NUL, CR or LF.
 */
#include "platform/stop_byte_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

// Bit i of the mask stands for block[i], so a block whose only LF bytes are bytes 0 and 63 gives
// 0x8000000000000001.
std::uint64_t stop_bytes_one_by_one(const std::array<unsigned char, 64>& block)
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == 0x00 || block[i] == '\r' || block[i] == '\n') mask |= std::uint64_t{1} << i;
    }
    return mask;
}

// Both scans against a byte-by-byte one, on blocks full of the stop bytes,
// their neighbours (0x09, 0x0B, 0x0C, 0x0E, 0x8A, 0x8D, 0xFF) and others.
TEST(StopByteScan, MarksExactlyNulCrAndLf)
{
    static constexpr unsigned char interesting[] = {0x00, 0x0A, 0x0D, 0x01, 0x09, 0x0B, 0x0C, 0x0E,
                                                    0x20, 0x80, 0x8A, 0x8D, 0xFF, 'a', '1', '#'};
    // A fixed seed makes every run test the same blocks, so a reported round can be replayed.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::array<unsigned char, 64> block;
        // Kind 0 draws only from the stop bytes and their neighbours, kind 1 from every byte
        // value, and kind 2 is kind 1 with one stop byte planted, so each such block holds at
        // least one.
        const int kind = round % 3;
        for (unsigned char& byte : block) {
            byte = kind == 0 ? interesting[random() % sizeof interesting] : static_cast<unsigned char>(random());
        }
        if (kind == 2) block[random() % 64] = "\0\r\n"[random() % 3];
        const std::uint64_t expected = stop_bytes_one_by_one(block);
        ASSERT_EQ(stop_byte_mask_portable(block.data()), expected) << "round " << round;
#if defined(__SSE2__)
        ASSERT_EQ(stop_byte_mask_sse2(block.data()), expected) << "round " << round;
#endif
        ASSERT_EQ(stop_byte_mask(block.data()), expected) << "round " << round;
    }
}

} // namespace
