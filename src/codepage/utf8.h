// UTF-8, the encoding of the PO files and of every companion tool's output:
// decoding with validation, encoding. The one home of these rules for every
// tool; it needs nothing but the C++ standard library, and the decoding
// allocates nothing, so that src/platform's console thread can use it too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Utf8Character {
    char32_t character = 0;
    std::size_t length = 0;  // bytes taken; 0 when the bytes are no valid UTF-8
};

// The length of the sequence that lead starts: 1 for ASCII, 2 to 4 for the
// lead byte of a longer one, 0 for a byte that starts none (a continuation
// byte, C0 and C1, which would be overlong, F5 and up, beyond U+10FFFF).
std::size_t utf8_sequence_length(unsigned char lead);

// Decodes the character that starts at text[at] (at below text.size()).
// Overlong forms, surrogates, code points above U+10FFFF and a sequence cut
// short are invalid: the result's length is then 0.
Utf8Character decode_utf8(std::string_view text, std::size_t at);

// The offset of the first byte that starts no valid UTF-8 character, or
// text.size() when all of text is valid.
std::size_t first_invalid_utf8(std::string_view text);

// Appends character (at most U+10FFFF, no surrogate) in UTF-8.
void append_utf8(std::string& out, char32_t character);
