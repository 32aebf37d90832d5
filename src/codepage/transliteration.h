// Substitutes for the typographic characters that translators' editors and
// platforms write and that the DOS code pages lack: curly quotes, the
// ellipsis, dashes and the narrow and thin spaces. kaldrun-po suggests them
// when a translation holds such a character, and writes them with
// --transliterate. The list is short on purpose: each substitute reads the
// same to a person, which a guess at a letter would not.
//
//   U+2018 U+2019 U+201A  '      U+201C U+201D U+201E  "
//   U+2026                ...    U+2013 U+2014         -
//   U+00A0 U+2009 U+202F  the code page's no-break space (U+00A0), or a space
#pragma once

#include "codepage/code_page.h"

#include <optional>
#include <string>

// The substitute for character in code_page (nullptr: ASCII only), in
// UTF-8, every character of it one that code_page shows; nothing when the
// character is none of the list's.
std::optional<std::string> substitute_for(char32_t character, const CodePage* code_page);
