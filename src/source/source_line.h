// Lines of a language source file.
//
// A line is everything up to and including its LF, however long; the last
// line may lack the LF. Its content is what stands before the first NUL, CR
// or LF, so CR LF and bare LF endings read alike and a lone CR drops the rest
// of the line. Trailing spaces (0x20 only) are trimmed from the content,
// except that content made of spaces alone keeps its first one. Every other
// byte, 0x1A included, is ordinary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

// The line buffer of the compiler: 511 bytes of content and a NUL.
inline constexpr std::size_t line_buffer_size = 512;

// Results of read_source_line besides a length.
inline constexpr std::int16_t no_more_lines = -1;
inline constexpr std::int16_t line_too_long = -2;

// Reads the next line of source into line_buffer (1 to 32768 bytes) and
// returns the length of its content, from 0 to line_buffer.size() - 1, with a
// NUL written at that length.
//
// Returns line_too_long when the trimmed content does not fit: the buffer then
// holds its first line_buffer.size() - 1 bytes and a NUL, and the rest of the
// line has been read and dropped.
//
// Returns no_more_lines at the end of the stream, and also when a read error
// occurs, even in the middle of a line; std::ferror tells the two apart.
std::int16_t read_source_line(std::span<char> line_buffer, std::FILE* source);
