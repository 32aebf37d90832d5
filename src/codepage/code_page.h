// The DOS code pages that a language source's bytes can be shown in, and the
// conversion of its text between those bytes and Unicode.
//
// A code page maps each byte from 0x80 up to one Unicode character; a few
// code pages leave some of those bytes undefined. The bytes below 0x80 are
// ASCII in every code page (the controls stay controls). The tables are made
// from glibc's iconv mappings by generate_code_pages.py, so that the tools
// convert alike on every platform without iconv.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What an undefined byte maps to.
inline constexpr char32_t undefined_character = 0xFFFFFFFF;

struct CodePage {
    std::uint16_t number = 0;                // 850 for CP850
    const char32_t* upper_half = nullptr;    // 128 characters, of bytes 0x80 to 0xFF
};

// Every built-in code page, in ascending number.
std::span<const CodePage> code_pages();

// The code page of a name "CPnnn" in any case ("cp850", "CP850"), or nullptr
// when the name is of no built-in code page.
const CodePage* code_page_named(std::string_view name);

// Whether a source's comment text (the bytes after '#') declares the code
// page that the source's bytes are shown in, "# charset: CP850": the word
// charset in any case, spaces allowed around the colon. Sets name to what
// it gives, which need not name a known code page.
bool is_charset_declaration(std::string_view comment, std::string& name);

// The name "CPnnn".
std::string code_page_name(const CodePage& code_page);

// The names of every built-in code page, in ascending number, separated by
// ", ": what a message naming the code pages to choose from lists.
std::string code_page_names();

// The character that byte shows: the byte itself below 0x80, else the table's
// character, undefined_character when the code page leaves the byte undefined.
char32_t character_of_byte(const CodePage& code_page, unsigned char byte);

// The byte that shows character: itself below 0x80, else the table's byte;
// nothing when the code page has no byte for it.
std::optional<unsigned char> byte_of_character(const CodePage& code_page, char32_t character);

// A text of a source or catalogue as a person reads it, in UTF-8: printable
// ASCII as it is, the bytes from 0x80 up as the characters code_page shows
// for them. A control byte (below 0x20, and 0x7F), a byte that code_page
// leaves undefined, or any byte from 0x80 up when code_page is nullptr (the
// text's code page is not known), is written as "\xNN" (two upper-case hex
// digits), so that the result is always valid UTF-8, a terminal shown it
// obeys none of its bytes (an escape sequence in a hostile text included),
// and every such byte can still be told.
std::string readable_text(std::string_view bytes, const CodePage* code_page);

// What the bytes from 0x80 up of a text say about UTF-8, for telling a text
// saved in UTF-8 from one in a DOS code page. Many texts in a code page are
// valid UTF-8 by chance (Cyrillic "\xE2\xAE\xAC" of CP866 is a character
// of a block of arrows), so a text reads as UTF-8 only when every byte from
// 0x80 up is part of a UTF-8 character and one of those at least is one a
// translation in UTF-8 would hold: a character of some built-in code page,
// general punctuation (U+2000 to U+206F), the euro sign, the byte order mark
// U+FEFF, or an emoji (U+1F000 to U+1FAFF). Romanian "Fișierul nu există"
// reads as UTF-8 by its ă, though no code page has ș.
struct Utf8Reading {
    bool utf8_characters = false;  // the text reads as UTF-8
    bool other_bytes = false;      // a byte from 0x80 up that is part of no UTF-8 character, or only
                                   // characters no translation holds: the text is in some code page
};
Utf8Reading utf8_reading(std::string_view bytes);
