// Characters as messages name them: "U+2026 HORIZONTAL ELLIPSIS".
#pragma once

#include <string>

// "U+XXXX NAME" (four hex digits at least, upper case) with the character's
// Unicode name, for the characters whose name the built-in table holds (those
// of the built-in code pages and the scripts and punctuation that their
// users write); "U+XXXX" alone for others.
std::string describe_character(char32_t character);
