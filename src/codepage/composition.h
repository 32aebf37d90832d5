// Canonical composition (Unicode's NFC) of the characters that the built-in
// code pages hold: a text written decomposed, as some systems write it (e
// followed by U+0301 COMBINING ACUTE ACCENT for é), is composed so that a
// code page can show it. The table is generated from Unicode's data by
// generate_code_pages.py for the code pages' characters only, so that a
// build needs no Unicode library.
#pragma once

#include <string>
#include <string_view>

// utf8 (valid UTF-8) with each character that NFC replaces by one other
// (U+037E GREEK QUESTION MARK by ';', U+2126 OHM SIGN by U+03A9) replaced
// when that one is ASCII, a code page's or a combining mark, and then each
// character followed by combining marks that NFC composes whole into one
// character of some built-in code page replaced by that character; every other sequence, one that NFC would compose to a
// character no built-in code page holds or that it would compose only in
// part, is left as it is. Invalid UTF-8 is copied as it is.
std::string composed_for_code_pages(std::string_view utf8);
