// How the tools show a catalogue's values as text: a message identifier as
// "major.minor" and a language code's two bytes. The listing, the check
// report and the findings all show them so.
#pragma once

#include "catalogue/language_code.h"

#include <cstdint>
#include <cstdio>

// "major.minor" of an identifier, NUL-terminated: the major number is the
// high byte, the minor number the low byte ("2.5" for 0x0205).
struct MessageIdText {
    char chars[8];
};
MessageIdText message_id_text(std::uint16_t message_id);

// Writes "major.minor" for message_id.
void write_message_numbers(std::FILE* out, std::uint16_t message_id);

// Writes a language code's two bytes; a byte outside the printable ASCII
// range 0x21..0x7E is written as \xHH, so that the code stays on its line.
void write_language_code(std::FILE* out, LanguageCode code);
