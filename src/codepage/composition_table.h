// The generated table behind composition.cpp; nothing else uses this header.
#pragma once

#include <cstdint>
#include <span>

// first followed by mark composes (NFC) to composite.
struct Composition {
    char32_t first = 0;
    char32_t mark = 0;
    char32_t composite = 0;
};

struct CombiningMark {
    char32_t mark = 0;
    std::uint8_t combining_class = 0;  // canonical combining class, above 0
};

// NFC replaces character by replacement (a canonical singleton).
struct Singleton {
    char32_t character = 0;
    char32_t replacement = 0;
};

struct CompositionTable {
    // The compositions on the way to every character of the built-in code
    // pages that Unicode decomposes, sorted by first, then mark.
    std::span<const Composition> compositions;
    // Every mark of compositions, ascending.
    std::span<const CombiningMark> marks;
    // The characters that NFC replaces by one that is ASCII, of a built-in
    // code page, or a mark of marks, ascending by character.
    std::span<const Singleton> singletons;
};

// The built-in table of compositions.
CompositionTable composition_table();
