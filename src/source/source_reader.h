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

#include "catalogue/catalogue_format.h"
#include "platform/file_handle.h"
#include "platform/stop_byte_scan.h"
#include "source/message_entry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Bytes of a buffer in memory, handed out from its start: rest shrinks as
// they are read, and must outlive the reading.
struct MemoryBytes {
    std::string_view rest;
};
ByteSource memory_byte_source(MemoryBytes& memory);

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
// min_source_chunk_capacity plus source_scan_padding. With a smaller chunk
// the reader reads nothing and every read is a read error.
SourceReader start_source_reader(ByteSource source, std::span<unsigned char> chunk);

// Reads the next line into line. Returns ReadStatus::line when line holds
// it, otherwise the end or a read error (line is then left alone).
ReadStatus next_source_line(SourceReader& reader, SourceLine& line);

// Whether the reader dropped spaces from the end of line's content, for a
// line that next_source_line has just handed out (not within a loop of
// read_source_lines, whose state the reader holds only between calls). The
// dropped spaces are the bytes that follow the content in the chunk, up to
// the line's end; checks of sources use this, the compiler does not.
inline bool trailing_spaces_dropped(const SourceReader& reader, const SourceLine& line)
{
    const auto* const after = reinterpret_cast<const unsigned char*>(line.text.data() + line.text.size());
    return line.text.data() != nullptr && after >= reader.chunk && after < reader.chunk + reader.end && *after == ' ';
}

// The number of the last line that the reader handed out: after a read
// error, the lines read whole before it.
inline std::uint64_t source_lines_read(const SourceReader& reader) { return reader.lines_read; }

// Classifies content as the reader classifies a line's content, that is its
// bytes before the first NUL, CR or LF (content holds none of them): sets
// line's kind, text (a view into content) and, of an entry, message_id;
// line.number is left alone. For a tool that judges a line again once it
// has taken something off its front, such as a byte order mark.
void classify_source_content(SourceLine& line, std::string_view content);

// Reads line after line and hands each to take_line, a callable taking a
// const SourceLine& and returning whether to go on, until it says to stop
// (the result is then ReadStatus::line, and the next read goes on after that
// line), or until the end or a read error. This is next_source_line for a
// loop over a whole source: the scan's state stays in registers from one
// line to the next.
template <typename TakeLine>
ReadStatus read_source_lines(SourceReader& reader, TakeLine&& take_line);

// ---------------------------------------------------------------------------
// How the lines are found; here because read_source_lines is a template.

namespace source_reading {

// The NUL, CR and LF bytes of the 64-byte block that starts at block, below
// end. The scan may read up to 63 bytes past end (into the padding at most);
// they never count.
inline std::uint64_t stop_bytes_below(const unsigned char* chunk, std::size_t block, std::size_t end)
{
    const std::uint64_t mask = stop_byte_mask(chunk + block);
    return end - block < 64 ? mask & ((std::uint64_t{1} << (end - block)) - 1) : mask;
}

// The first NUL, CR or LF in chunk[from, to), for from below to, or to when
// there is none. block and stops are the block scanned last and its stop
// bytes below to: a block is scanned once however many lines it holds, and
// both are updated.
inline std::size_t find_stop_byte(const unsigned char* chunk, std::size_t from, std::size_t to, std::size_t& block,
                                  std::uint64_t& stops)
{
    std::size_t at = from & ~std::size_t{63};
    if (at != block) {
        block = at;
        stops = stop_bytes_below(chunk, at, to);
    }
    std::uint64_t mask = stops & (~std::uint64_t{0} << (from & 63));
    while (mask == 0) {
        at += 64;
        if (at >= to) return to;
        block = at;
        stops = stop_bytes_below(chunk, at, to);
        mask = stops;
    }
    return at + static_cast<std::size_t>(std::countr_zero(mask));
}

// The first LF in chunk[from, to), or to.
inline std::size_t find_line_feed(const unsigned char* chunk, std::size_t from, std::size_t to)
{
    if (from >= to) return to;
    if (chunk[from] == '\n') return from;  // the LF of a CR LF
    const void* found = std::memchr(chunk + from, '\n', to - from);
    return found == nullptr ? to : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - chunk);
}

// Fills in the kind and text of line from a line's content. When
// content_goes_on, the content runs on past these bytes with more than
// spaces, so it is longer than any entry may be; otherwise these are all of
// its bytes, before trimming.
inline void classify(SourceLine& line, const unsigned char* content, std::size_t length, bool content_goes_on)
{
    const char* const bytes = reinterpret_cast<const char*>(content);
    if (!content_goes_on) {
        while (length > 1 && bytes[length - 1] == ' ') --length;
        if (length == 0) {
            line.kind = LineKind::empty;
            line.text = {};
            return;
        }
    }
    if (bytes[0] == '#') {
        line.kind = LineKind::comment;
        line.text = std::string_view(bytes + 1, length - 1);
        return;
    }
    line.text = std::string_view(bytes, length);
    if (content_goes_on || length > max_content_length) {
        line.kind = LineKind::too_long;
        return;
    }
    const char* const text = parse_entry(line.message_id, line.text);
    if (text == nullptr) {
        line.kind = LineKind::malformed;
        return;
    }
    const auto text_length = static_cast<std::size_t>(bytes + length - text);
    if (text_length > max_text_length) {
        line.kind = LineKind::too_long;
        return;
    }
    line.kind = LineKind::entry;
    line.text = std::string_view(text, text_length);
}

enum class ChunkStep { more_bytes, line, end, read_error };

// What comes when no line of the chunk is left whole: the last line of the
// source, more bytes behind the rest of a line, a line longer than the chunk
// read to its end (line holds those two), the end, or a read error.
ChunkStep step_past_chunk(SourceReader& reader, SourceLine& line);

} // namespace source_reading

template <typename TakeLine>
ReadStatus read_source_lines(SourceReader& reader, TakeLine&& take_line)
{
    using namespace source_reading;
    SourceLine line;
    for (;;) {
        if (reader.failed) return ReadStatus::read_error;

        // Every line that ends within the chunk, with the scan's state in
        // locals: the writes that take_line makes cannot touch them.
        const unsigned char* const chunk = reader.chunk;
        const std::size_t end = reader.end;
        std::size_t begin = reader.begin;
        std::size_t block = reader.scanned_block;
        std::uint64_t stops = reader.stop_bytes;
        std::uint64_t lines_read = reader.lines_read;
        bool go_on = true;
        while (go_on && begin < end) {
            const std::size_t content_end = find_stop_byte(chunk, begin, end, block, stops);
            if (content_end == end) break;  // the line goes on past the chunk
            const std::size_t line_end =
                chunk[content_end] == '\n' ? content_end : find_line_feed(chunk, content_end + 1, end);
            if (line_end == end) break;  // its LF has not come yet

            line.number = ++lines_read;
            classify(line, chunk + begin, content_end - begin, false);
            begin = line_end + 1;
            go_on = take_line(static_cast<const SourceLine&>(line));
        }
        reader.begin = begin;
        reader.scanned_block = block;
        reader.stop_bytes = stops;
        reader.lines_read = lines_read;
        if (!go_on) return ReadStatus::line;

        switch (step_past_chunk(reader, line)) {
        case ChunkStep::more_bytes:
            break;
        case ChunkStep::line:
            if (!take_line(static_cast<const SourceLine&>(line))) return ReadStatus::line;
            break;
        case ChunkStep::end:
            return ReadStatus::end;
        case ChunkStep::read_error:
            return ReadStatus::read_error;
        }
    }
}
