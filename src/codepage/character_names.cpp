#include "codepage/character_names.h"

#include "codepage/character_name_table.h"

#include <algorithm>

namespace {

// "U+XXXX": upper-case hex, four digits at least.
std::string code_point_text(char32_t character)
{
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t rest = character; rest != 0 || digits.size() < 4; rest >>= 4) digits += hex_digits[rest & 0xF];
    std::reverse(digits.begin(), digits.end());
    return "U+" + digits;
}

// The name of character from the built-in table, or an empty view when the
// table does not hold it.
std::string_view name_of(char32_t character)
{
    const CharacterNameTable table = character_name_table();
    // The first run that ends at character or after it.
    const auto run = std::lower_bound(table.runs.begin(), table.runs.end(), character,
                                      [](const CharacterRun& entry, char32_t wanted) { return entry.last < wanted; });
    if (run == table.runs.end() || run->first > character) return {};
    const std::size_t start = table.name_offsets[run->first_name + (character - run->first)];
    const std::size_t end = table.names.find(table.separator, start);
    return table.names.substr(start, end - start);
}

} // namespace

std::string describe_character(char32_t character)
{
    std::string description = code_point_text(character);
    const std::string_view name = name_of(character);
    if (!name.empty()) {
        description += ' ';
        description += name;
    }
    return description;
}
