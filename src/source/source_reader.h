// Reads a language source one classified line at a time, for every tool that
// reads sources: the compiler, which stops at the first bad line, and tools
// that look at every line.
//
// The rules of a line:
//   - A line is everything up to and including its LF, however long; the
//     last line may lack the LF. Lines are numbered from 1.
//   - Its content is what stands before its first NUL, CR or LF, so CR LF and
//     bare LF endings read alike and a lone CR drops the rest of the line.
//     Trailing spaces (0x20 only) are trimmed, except that content made of
//     spaces alone keeps its first one. Every other byte, 0x1A included, is
//     ordinary.
//   - Empty content: an empty line. Content whose first byte is '#': a
//     comment, whatever its length. Otherwise content of more than 511 bytes
//     is too long; content that is not a message entry (message_entry.h) is
//     malformed; an entry whose text holds more than 254 bytes is too long.
//
// The reader owns no memory: it works in a chunk that its caller provides,
// reads the source in large pieces into it, and hands out views into that
// chunk. A line is handed out once its end (its LF, or the end of the
// source) has been read, so a read error within a line drops the line.
#pragma once

#include "platform/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The longest content that a line other than a comment may have.
inline constexpr std::size_t max_content_length = 511;

// Bytes of the chunk that the reader's scan may read past the bytes it holds
// (and never hands out): a chunk is its capacity followed by these.
inline constexpr std::size_t source_scan_padding = 64;

// Of a line that does not fit in the chunk, the reader keeps this many first
// bytes: enough to tell its kind, and all of any content that is not too long.
inline constexpr std::size_t kept_of_long_line = max_content_length + 1;

// The smallest capacity of a chunk: the kept bytes of a long line, and as much
// again to read the rest of that line into.
inline constexpr std::size_t min_source_chunk_capacity = 2 * kept_of_long_line;

// The capacity that the compiler uses: as fast as larger ones in measurement.
inline constexpr std::size_t source_chunk_capacity = 16 * 1024;

enum class LineKind { empty, comment, entry, malformed, too_long };

struct SourceLine {
    std::uint64_t number = 0;  // from 1; 64 bits, so that no source wraps it
    LineKind kind = LineKind::empty;
    std::uint16_t message_id = 0;  // of an entry
    // An entry: its text (1 to 254 bytes). A comment: what follows its '#'.
    // Malformed or too long: the content. Of a line that does not fit in the
    // chunk (a last line without LF that fills it exactly included), only
    // what its first kept_of_long_line bytes hold. Empty: nothing. Valid
    // until the next line is read.
    std::string_view text;
};

enum class ReadStatus {
    line,        // a line was handed out
    end,         // the source has no further line; so does every later call
    read_error,  // reading failed; the line being read is dropped, and every
                 // later call says so again
};

// Where the reader gets its bytes: a function that reads at most into.size()
// bytes and returns the count, 0 at the end, or -1 on a read error.
struct ByteSource {
    std::ptrdiff_t (*read)(void* context, std::span<unsigned char> into);
    void* context;
};

// Bytes from an open file, through the platform's reads.
ByteSource file_byte_source(const FileHandle& file);

inline constexpr std::size_t no_scanned_block = ~std::size_t{0};

struct SourceReader {
    ByteSource source;
    unsigned char* chunk = nullptr;  // capacity bytes, then source_scan_padding
    std::size_t capacity = 0;
    std::size_t begin = 0;  // the first byte not yet handed out
    std::size_t end = 0;    // one past the last byte read into the chunk
    std::uint64_t lines_read = 0;
    // The stop bytes (NUL, CR, LF) of one 64-byte block of the chunk, below
    // end, so that each block is scanned once however many lines it holds.
    std::size_t scanned_block = no_scanned_block;
    std::uint64_t stop_bytes = 0;
    bool source_ended = false;
    bool failed = false;
};

// Starts reading source into chunk, whose size is a capacity of at least
// min_source_chunk_capacity plus source_scan_padding.
SourceReader start_source_reader(ByteSource source, std::span<unsigned char> chunk);

// Reads the next line into line. Returns ReadStatus::line when line holds
// it, otherwise the end or a read error (line is then left alone).
ReadStatus next_source_line(SourceReader& reader, SourceLine& line);
