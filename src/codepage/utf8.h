// UTF-8, the encoding of the PO files: decoding with validation, encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Utf8Character {
    char32_t character = 0;
    std::size_t length = 0;  // bytes taken; 0 when the bytes are no valid UTF-8
};

// Decodes the character that starts at text[at] (at below text.size()).
// Overlong forms, surrogates, code points above U+10FFFF and a sequence cut
// short are invalid: the result's length is then 0.
Utf8Character decode_utf8(std::string_view text, std::size_t at);

// The offset of the first byte that starts no valid UTF-8 character, or
// text.size() when all of text is valid.
std::size_t first_invalid_utf8(std::string_view text);

// Appends character (at most U+10FFFF, no surrogate) in UTF-8.
void append_utf8(std::string& out, char32_t character);
