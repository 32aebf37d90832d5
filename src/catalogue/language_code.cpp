/*
 * Builds codes either from a two-byte command-line word, upper-casing each byte, or from catalogue
 * bytes kept exactly.
 */
#include "catalogue/language_code.h"

#include <cstring>

std::optional<LanguageCode> LanguageCode::from_argument(const char* word)
{
    if (std::strlen(word) != 2) return std::nullopt;
    return LanguageCode(upper_case_code_byte(word[0]), upper_case_code_byte(word[1]));
}

LanguageCode LanguageCode::from_stored(unsigned char first, unsigned char second)
{
    return LanguageCode(static_cast<char>(first), static_cast<char>(second));
}
