// The build run: from the command line to the catalogue files.
#pragma once

#include <cstddef>
#include <span>

// Reserves the block buffer: one request for size bytes, granted whole or
// refused with nullptr. The buffer is released with std::free.
using BlockBufferRequest = unsigned char* (*)(std::size_t size);

unsigned char* request_block_buffer(std::size_t size);

// Runs kaldrun with the command line's words (entry 0, the program's own
// name, is never examined) in the current directory, and returns the exit
// status: 0 when every language code was compiled and written, 1 at the
// first failure, after its message on standard output.
int run_build(std::span<const char* const> arguments,
              BlockBufferRequest request = request_block_buffer);
