// Compiles the language source of one language into its language block.
#pragma once

#include "catalogue/catalogue_format.h"
#include "catalogue/language_code.h"
#include "source/source_files.h"

#include <cstddef>
#include <cstdint>
#include <span>


enum class CompileFailure {
    none,
    cannot_open,   // the source is missing or cannot be opened
    cannot_read,   // a read error; no block is made of the lines before it
    malformed,     // at line_number
    too_long,      // at line_number: content over 511 bytes, or text over 254
    does_not_fit,  // at line_number: its record and the end record would pass 65500 bytes
};

// Whether the message record of a text of text_length bytes, put at
// block_length, still leaves room for the end record in the block buffer.
// The compiler and kaldrun-check both decide with this whether a line fits.
constexpr bool record_fits_in_block(std::size_t block_length, std::size_t text_length)
{
    return block_length + message_record_size(text_length) + end_record_size <= max_block_length;
}

struct CompileOutcome {
    CompileFailure failure = CompileFailure::none;
    std::uint16_t block_length = 0;  // on success: 3 to 65500, end record included
    std::uint64_t line_number = 0;   // of the bad line, from 1

    bool operator==(const CompileOutcome&) const = default;
};

// Compiles the source of code into the start of block_buffer: every message
// entry becomes one message record, in line order, and the block ends with
// the end record. Stops at the first line that is malformed, too long or does
// not fit. Prints nothing; nothing is ever written past the end of
// block_buffer, and after a failure the buffer holds no block.
CompileOutcome compile_language(std::span<unsigned char, max_block_length> block_buffer, LanguageCode code);
