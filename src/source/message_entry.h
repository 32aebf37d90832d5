// A message entry of a language source: "major.minor:text".
//
//   major  one or more decimal digits, from the first byte of the content
//   .      exactly one point
//   minor  one or more decimal digits
//   :      the first colon of the content
//   text   one or more bytes, everything after that colon
//
// Each number is converted modulo 65536 (leading zeros mean nothing). The
// message identifier is (major mod 256) << 8, OR-ed with the whole 16-bit
// minor number: major x 256 + minor for numbers up to 255.
#pragma once

#include <cstdint>
#include <string_view>

// Takes apart the content of a line (which holds no NUL; it is read only
// within its bounds). Returns the position of the text (the byte after the
// first colon) and sets message_id, or returns nullptr for a malformed entry
// and leaves message_id untouched.
const char* parse_entry(std::uint16_t& message_id, std::string_view content);

// The same for a NUL-terminated line: its content ends at the NUL.
const char* parse_entry(std::uint16_t& message_id, const char* line);
