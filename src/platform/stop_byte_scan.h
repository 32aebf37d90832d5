// Finds the bytes that end a line's content (NUL, CR and LF) 64 bytes at a
// time. This is the one place that knows the processor: SSE2 where the
// compiler targets it (every x86-64), a portable word-at-a-time scan
// elsewhere. Both give the same mask; the tests compare them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit i of the result is set when block[i] is NUL, CR or LF. Reads exactly
// the 64 bytes from block.
inline std::uint64_t stop_byte_mask_portable(const unsigned char* block)
{
    constexpr std::uint64_t low_seven_bits = 0x7F7F7F7F7F7F7F7FULL;
    // 0x80 in exactly the bytes of x that are zero (no borrow runs between
    // bytes, unlike the shorter test with a subtraction).
    const auto zero_bytes = [](std::uint64_t x) {
        return ~(((x & low_seven_bits) + low_seven_bits) | x | low_seven_bits);
    };
    std::uint64_t mask = 0;
    for (int word = 0; word < 8; ++word) {
        std::uint64_t bytes;
        std::memcpy(&bytes, block + 8 * word, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        const std::uint64_t stops = zero_bytes(bytes) | zero_bytes(bytes ^ 0x0A0A0A0A0A0A0A0AULL)
                                    | zero_bytes(bytes ^ 0x0D0D0D0D0D0D0D0DULL);
        // Gathers the top bit of each byte into 8 bits, byte i to bit i.
        const std::uint64_t bits = ((stops >> 7) * 0x0102040810204080ULL) >> 56;
        mask |= bits << (8 * word);
    }
    return mask;
}

#if defined(__SSE2__)
inline std::uint64_t stop_byte_mask_sse2(const unsigned char* block)
{
    const __m128i nul = _mm_setzero_si128();
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i line_feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, line_feed)),
                                           _mm_cmpeq_epi8(bytes, carriage_return));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops))) << (16 * part);
    }
    return mask;
}
#endif

inline std::uint64_t stop_byte_mask(const unsigned char* block)
{
#if defined(__SSE2__)
    return stop_byte_mask_sse2(block);
#else
    return stop_byte_mask_portable(block);
#endif
}
