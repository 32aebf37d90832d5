// How the tools show a catalogue's values as text: a message identifier as
// "major.minor" and a language code's two bytes. The listing, the check
// report and the findings all show them so.
#pragma once

#include "catalogue/language_code.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

// "major.minor" of an identifier, NUL-terminated: the major number is the
// high byte, the minor number the low byte ("2.5" for 0x0205). Every tool
// shows an identifier so, and kaldrun-po writes it as a PO context.
// Allocates nothing.
struct MessageIdText {
    char chars[8];

    std::string_view view() const { return chars; }
};
MessageIdText message_id_text(std::uint16_t message_id);

// Reads "major.minor" with each number 0 to 255 in decimal (1 to 3 digits),
// the whole of text; nothing when text is anything else.
std::optional<std::uint16_t> parse_message_id_text(std::string_view text);

// Writes "major.minor" for message_id.
void write_message_numbers(std::FILE* out, std::uint16_t message_id);

// Writes a language code's two bytes; a byte outside the printable ASCII
// range 0x21..0x7E is written as \xHH, so that the code stays on its line.
void write_language_code(std::FILE* out, LanguageCode code);
