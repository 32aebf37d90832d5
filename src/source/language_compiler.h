// Compiles the language source of one language into its language block.
#pragma once

#include "catalogue/catalogue_format.h"

#include <cstdint>
#include <span>

// Compiles the source "NLS\TANGLOR.XX" of language_code (two upper-cased
// characters and a NUL) into the start of block_buffer.
//
// Empty lines and lines starting with '#' are skipped; every other line is a
// message entry and becomes one message record, in line order; the block
// ends with the end record. Returns the block length, end record included.
//
// Returns 0 when the language cannot be compiled (the source cannot be opened
// or read, or a line is malformed, too long or does not fit in the block),
// after printing the reason on standard output. Nothing is ever written past
// the end of block_buffer.
std::uint16_t compile_language(std::span<unsigned char, max_block_length> block_buffer,
                               const char* language_code);
