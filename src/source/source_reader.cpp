#include "source/source_reader.h"

#include "catalogue/catalogue_format.h"
#include "platform/stop_byte_scan.h"
#include "source/message_entry.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace {

static_assert(min_source_chunk_capacity > kept_of_long_line, "a long line needs room to read on");

std::ptrdiff_t read_from_file(void* context, std::span<unsigned char> into)
{
    return read_file(*static_cast<const FileHandle*>(context), into);
}

// The stop bytes of the block that starts at block, below end.
std::uint64_t stop_bytes_below(const unsigned char* chunk, std::size_t block, std::size_t end)
{
    const std::uint64_t mask = stop_byte_mask(chunk + block);
    return end - block < 64 ? mask & ((std::uint64_t{1} << (end - block)) - 1) : mask;
}

// The first NUL, CR or LF in chunk[from, to), or to when there is none. The
// scan reads whole 64-byte blocks from the chunk's start, so it may look at
// up to 63 bytes past to (into the padding at most); they never count.
std::size_t find_stop_byte(const unsigned char* chunk, std::size_t from, std::size_t to)
{
    if (from >= to) return to;
    std::size_t block = from & ~std::size_t{63};
    std::uint64_t mask = stop_bytes_below(chunk, block, to) & (~std::uint64_t{0} << (from & 63));
    for (;;) {
        if (mask != 0) return block + static_cast<std::size_t>(std::countr_zero(mask));
        block += 64;
        if (block >= to) return to;
        mask = stop_bytes_below(chunk, block, to);
    }
}

// The same in the data of the reader, from reader.begin, keeping the last
// block's stop bytes for the next line.
std::size_t next_stop_byte(SourceReader& reader)
{
    const std::size_t from = reader.begin;
    if (from >= reader.end) return reader.end;
    std::size_t block = from & ~std::size_t{63};
    if (block != reader.scanned_block) {
        reader.scanned_block = block;
        reader.stop_bytes = stop_bytes_below(reader.chunk, block, reader.end);
    }
    std::uint64_t mask = reader.stop_bytes & (~std::uint64_t{0} << (from & 63));
    for (;;) {
        if (mask != 0) return block + static_cast<std::size_t>(std::countr_zero(mask));
        block += 64;
        if (block >= reader.end) return reader.end;
        mask = stop_bytes_below(reader.chunk, block, reader.end);
        reader.scanned_block = block;
        reader.stop_bytes = mask;
    }
}

// The first LF in chunk[from, to), or to.
std::size_t find_line_feed(const unsigned char* chunk, std::size_t from, std::size_t to)
{
    if (from >= to) return to;
    if (chunk[from] == '\n') return from;  // the LF of a CR LF
    const void* found = std::memchr(chunk + from, '\n', to - from);
    return found == nullptr ? to : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - chunk);
}

// Fills line from a line's content. When content_goes_on, the content runs on
// past these bytes with more than spaces, so it is longer than any entry may
// be; otherwise these are all of its bytes, before trimming.
void classify(SourceLine& line, const unsigned char* content, std::size_t length, bool content_goes_on)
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
    line.kind = text_length > max_text_length ? LineKind::too_long : LineKind::entry;
    if (line.kind == LineKind::entry) line.text = std::string_view(text, text_length);
}

// Hands out the line whose content is chunk[begin, content_end) and whose
// end (its LF, or the end of the source) is at line_end.
ReadStatus hand_out(SourceReader& reader, SourceLine& line, std::size_t content_end, std::size_t line_end)
{
    line.number = ++reader.lines_read;
    classify(line, reader.chunk + reader.begin, content_end - reader.begin, false);
    reader.begin = line_end < reader.end ? line_end + 1 : reader.end;
    return ReadStatus::line;
}

// Reads once into the free part of the chunk. Returns false when nothing
// came: at the end of the source, or on a read error.
bool read_more(SourceReader& reader)
{
    const std::ptrdiff_t count =
        reader.source.read(reader.source.context, {reader.chunk + reader.end, reader.capacity - reader.end});
    if (count < 0) {
        reader.failed = true;
        return false;
    }
    if (count == 0) {
        reader.source_ended = true;
        return false;
    }
    reader.end += static_cast<std::size_t>(count);
    reader.scanned_block = no_scanned_block;
    return true;
}

// Reads the line that fills the whole chunk, from its start to its end. Only
// its first kept_of_long_line bytes stay; the rest of the chunk takes the
// rest of the line, read and dropped, and then what follows it.
ReadStatus read_long_line(SourceReader& reader, SourceLine& line)
{
    unsigned char* const chunk = reader.chunk;
    const std::size_t first_stop = find_stop_byte(chunk, 0, reader.end);
    const std::size_t kept_content = first_stop < kept_of_long_line ? first_stop : kept_of_long_line;
    bool content_ended = first_stop < reader.end;
    // Whether the content holds a byte other than a space past the kept bytes.
    bool content_goes_on = false;
    std::size_t content_stop = first_stop;  // of the bytes looked at so far

    for (;;) {
        for (std::size_t i = kept_of_long_line; i < content_stop && !content_goes_on; ++i) {
            content_goes_on = chunk[i] != ' ';
        }
        const std::size_t line_feed = find_line_feed(chunk, kept_of_long_line, reader.end);
        if (line_feed < reader.end || reader.source_ended) {
            line.number = ++reader.lines_read;
            classify(line, chunk, kept_content, content_goes_on);
            reader.begin = line_feed < reader.end ? line_feed + 1 : reader.end;
            return ReadStatus::line;
        }
        // Drop what was looked at and read on behind the kept bytes.
        reader.end = kept_of_long_line;
        reader.scanned_block = no_scanned_block;
        if (!read_more(reader) && reader.failed) return ReadStatus::read_error;
        content_stop = kept_of_long_line;
        if (!content_ended) {
            content_stop = find_stop_byte(chunk, kept_of_long_line, reader.end);
            content_ended = content_stop < reader.end;
        }
    }
}

} // namespace

ByteSource file_byte_source(const FileHandle& file)
{
    return {read_from_file, const_cast<FileHandle*>(&file)};
}

SourceReader start_source_reader(ByteSource source, std::span<unsigned char> chunk)
{
    assert(chunk.size() >= min_source_chunk_capacity + source_scan_padding);
    SourceReader reader;
    reader.source = source;
    reader.chunk = chunk.data();
    reader.capacity = chunk.size() - source_scan_padding;
    // The scan reads the padding; it never counts, but it must be defined.
    std::memset(chunk.data() + reader.capacity, 0, source_scan_padding);
    return reader;
}

ReadStatus next_source_line(SourceReader& reader, SourceLine& line)
{
    for (;;) {
        if (reader.failed) return ReadStatus::read_error;

        const std::size_t content_end = next_stop_byte(reader);
        if (content_end < reader.end) {
            const std::size_t line_end = reader.chunk[content_end] == '\n'
                                             ? content_end
                                             : find_line_feed(reader.chunk, content_end + 1, reader.end);
            if (line_end < reader.end) return hand_out(reader, line, content_end, line_end);
        }

        if (reader.source_ended) {
            if (reader.begin == reader.end) return ReadStatus::end;
            return hand_out(reader, line, content_end, reader.end);  // the last line lacks its LF
        }

        // The rest of the chunk is part of a line: move it to the front and
        // read on behind it.
        if (reader.begin > 0) {
            std::memmove(reader.chunk, reader.chunk + reader.begin, reader.end - reader.begin);
            reader.end -= reader.begin;
            reader.begin = 0;
            reader.scanned_block = no_scanned_block;
        }
        if (reader.end == reader.capacity) return read_long_line(reader, line);
        read_more(reader);
    }
}
