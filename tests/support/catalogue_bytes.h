// Catalogue bytes written by hand in tests, with an encoder of the record
// layout of their own, so that the program is checked against the layout
// rather than against itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes given as hex pairs; spaces are ignored: hex("54 67 4B 1B").
std::string hex(std::string_view pairs);

// count copies of piece, back to back.
std::string repeat(std::size_t count, std::string_view piece);

// A message record: identifier low byte first, length byte (text length + 1),
// the text and a NUL. The text holds 1 to 254 bytes.
std::string record(unsigned message_id, std::string_view text);

inline const std::string end_record(3, '\0');

inline const std::string catalogue_signature_bytes = "TgK\x1B";

// A catalogue entry: the two code bytes, the block length (low byte first)
// and the block. The block holds at most 65535 bytes.
std::string catalogue_entry(std::string_view code, std::string_view block);
