// The generated table behind describe_character; nothing else uses this header.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Consecutive named characters first to last, whose names start at
// name_offsets[first_name] onwards, one per character.
struct CharacterRun {
    char32_t first = 0;
    char32_t last = 0;
    std::uint32_t first_name = 0;
};

struct CharacterNameTable {
    std::span<const CharacterRun> runs;           // ascending, disjoint
    std::span<const std::uint32_t> name_offsets;  // one per named character, where its name starts in names
    std::string_view names;                       // every name, each followed by separator
    char separator = ';';
};

// The built-in table of character names.
CharacterNameTable character_name_table();
