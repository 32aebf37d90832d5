// The byte layout of everything kaldrun writes: the catalogue file
// "tanglor.lng", the default catalogue file "DEFAULT.LNG", and inside them
// the catalogue entry, the language block, the message record and the end
// record. Every rule of the layout lives here and nowhere else.
//
//   catalogue file   = signature "TgK" 0x1B, then catalogue entries back to back
//   default file     = exactly one catalogue entry (EN), no signature
//   catalogue entry  = code (2 bytes) | block length (u16 LE) | language block
//   language block   = message records in line order | end record
//   message record   = identifier (u16 LE) | length byte = text length + 1
//                      | text (1..254 bytes, no NUL/CR/LF) | 0x00
//   end record       = 00 00 00
//
// There is no count, index, checksum or trailer anywhere.
#pragma once

#include "catalogue/language_code.h"
#include "platform/file_handle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::array<unsigned char, 4> catalogue_signature = {0x54, 0x67, 0x4B, 0x1B};

// The block buffer's size and so the largest language block, end record
// included; not the 65535 that the 16-bit length field could express.
inline constexpr std::size_t max_block_length = 65500;

inline constexpr std::size_t end_record_size = 3;

// The length byte counts the terminating NUL, so 255 allows 254 text bytes.
inline constexpr std::size_t max_text_length = 254;

inline constexpr std::size_t language_code_length = 2;

// A catalogue entry starts with the code and the block length.
inline constexpr std::size_t entry_header_size = language_code_length + 2;

// A message record starts with the identifier and the length byte.
inline constexpr std::size_t record_header_size = 3;

// Whether a stored code can hold the byte: a command-line word holds no NUL,
// and upper-casing leaves nothing from 0xE0 up.
constexpr bool is_stored_code_byte(unsigned char byte)
{
    return byte != 0 && byte < 0xE0;
}

constexpr std::size_t message_record_size(std::size_t text_length)
{
    return record_header_size + text_length + 1;  // and the terminating 0
}

// Writes one message record at the start of destination and returns its size.
// The caller guarantees 1 <= text.size() <= max_text_length and that
// destination holds message_record_size(text.size()) bytes.
std::size_t put_message_record(std::span<unsigned char> destination, std::uint16_t message_id,
                               std::string_view text);

// Writes the end record at the start of destination (at least end_record_size
// bytes) and returns its size.
std::size_t put_end_record(std::span<unsigned char> destination);

// Writes the 4-byte signature that opens a catalogue file, alone.
// Returns false when the file did not take all of it.
bool write_catalogue_signature(const FileHandle& catalogue_file);

// Appends one catalogue entry: the two code bytes, the block length, the
// block; after the catalogue signature when with_signature. All of it goes in
// one write where the platform allows. Returns false when the file did not
// take all of it; part of it may then have been written.
bool write_catalogue_entry(const FileHandle& output_file, LanguageCode code,
                           std::span<const unsigned char> language_block, bool with_signature = false);
