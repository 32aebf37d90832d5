// The wording of a charset finding that kaldrun-check (of a source's bytes
// against its "# charset:" line) and kaldrun-dump --check (of a catalogue's
// bytes against --charset) both report, so that the two tools say it alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where the code page that a text is judged by was named.
enum class CodePageOrigin : std::uint8_t {
    charset_line,    // the source's "# charset:" line
    charset_option,  // kaldrun-dump's --charset
};

// A message's byte that the code page leaves undefined, at offset from the
// text's start (0), told as the byte's place counted from 1, as every finding
// counts the bytes of a text; the code page by its name ("CP857"):
//   1.1: byte 0xD5 at byte 5 is not a character of CP857, the source's declared code page: the program
//   shows no letter for it; write the character in CP857, or correct the charset line
// with "the code page given with --charset" and "or give the texts' code page with --charset" for
// charset_option.
std::string undefined_byte_text(std::uint16_t message_id, unsigned char byte, std::size_t offset,
                                std::string_view code_page, CodePageOrigin origin);

// A catalogue's texts of one language that look like UTF-8 (each byte from
// 0x80 up part of a UTF-8 character): all of them, told once at the first
// such message, or one message among texts in a code page:
//   1.0: this language's texts look like UTF-8 (from this message on): the program shows its texts in a
//   DOS code page, where these bytes show as other characters; compile them from a source in the code page
//   2.4: this text looks like UTF-8, unlike the language's other texts: the program shows its texts in a DOS
//   code page, where these bytes show as other characters; write it in the code page of the others
std::string utf8_language_text(std::uint16_t message_id);
std::string utf8_message_text(std::uint16_t message_id);
