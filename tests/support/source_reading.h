// Reading a source held in memory through the source reader, as the tests of
// the reader do: a ByteSource that hands out reads of a chosen size, fails at
// a chosen byte, and checks that every read goes into the chunk's capacity;
// and a chunk that is a heap block of exactly capacity + source_scan_padding
// bytes, so that AddressSanitizer sees any access past it.
#pragma once

#include "source/source_reader.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t no_byte = std::numeric_limits<std::size_t>::max();

struct MemoryByteSource {
    std::string_view bytes;
    std::size_t position = 0;

    // The most bytes one read returns. With random_sizes, each read returns
    // between 1 and that many bytes, drawn at random.
    std::size_t max_read = no_byte;
    std::mt19937* random_sizes = nullptr;

    // A read that starts at this byte fails (at bytes.size(): where the end
    // would be seen); reads before it stop short of it. With error_once, the
    // source goes on serving its bytes after failing once.
    std::size_t error_at = no_byte;
    bool error_once = false;

    // A read that starts at this byte returns 0 once, as a terminal does at
    // an end of input, and the bytes after it are served afterwards.
    std::size_t end_at = no_byte;

    // The capacity bytes that every read must go into.
    const unsigned char* chunk = nullptr;
    std::size_t capacity = 0;

    std::size_t reads = 0;
    std::size_t misplaced_reads = 0;  // asked for no byte, or for bytes outside the capacity

    ByteSource byte_source() { return {read_memory, this}; }

    static std::ptrdiff_t read_memory(void* context, std::span<unsigned char> into);
};

// What one handed-out line holds, copied out of the chunk. message_id is kept
// for entries only.
struct ReadLine {
    std::uint64_t number = 0;
    LineKind kind = LineKind::empty;
    std::uint16_t message_id = 0;
    std::string text;

    bool operator==(const ReadLine&) const = default;
};

ReadLine empty_line(std::uint64_t number);
ReadLine comment_line(std::uint64_t number, std::string_view text);
ReadLine entry_line(std::uint64_t number, std::uint16_t message_id, std::string_view text);
ReadLine malformed_line(std::uint64_t number, std::string_view text);
ReadLine too_long_line(std::uint64_t number, std::string_view text);

struct ReadAll {
    std::vector<ReadLine> lines;
    ReadStatus status = ReadStatus::end;  // what ended them

    bool operator==(const ReadAll&) const = default;
};

void PrintTo(LineKind kind, std::ostream* out);
void PrintTo(ReadStatus status, std::ostream* out);
void PrintTo(const ReadLine& line, std::ostream* out);
void PrintTo(const ReadAll& read, std::ostream* out);

// A line as it should be read, with its whole text. Of a line that does not
// fit in the chunk, a comment or a line that is too long, only what the first
// kept_of_long_line bytes of its content hold is handed out.
struct ExpectedLine {
    ReadLine line;
    bool does_not_fit = false;
};

// The lines expected, as the reader hands them out, then status.
ReadAll as_read(const std::vector<ExpectedLine>& expected, ReadStatus status);

// Reads every line of source with a chunk of capacity bytes (its capacity and
// padding first filled with fill) until the reader reports the end or a read
// error, and asks twice more, expecting the same status and the line left
// alone. Also expects every text to lie within the chunk's capacity and every
// read to go there.
ReadAll read_all(MemoryByteSource& source, std::size_t capacity, unsigned char fill = 'x');

// The same, with reads of at most max_read bytes.
ReadAll read_all(std::string_view bytes, std::size_t capacity = source_chunk_capacity,
                 std::size_t max_read = no_byte);
