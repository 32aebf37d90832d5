// The generated tables behind code_page.cpp; nothing else uses this header.
#pragma once

#include "codepage/code_page.h"

#include <span>

struct CharacterByte {
    char32_t character = 0;
    unsigned char byte = 0;
};

// The defined bytes 0x80-0xFF of code_page, sorted by character, when
// code_page has the table of one of code_pages(); empty for any other table.
std::span<const CharacterByte> bytes_by_character(const CodePage& code_page);
