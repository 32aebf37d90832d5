#include "source/source_reader.h"

#include <cassert>
#include <cstring>

using namespace source_reading;

namespace {

static_assert(min_source_chunk_capacity > kept_of_long_line, "a long line needs room to read on");

std::ptrdiff_t read_from_file(void* context, std::span<unsigned char> into)
{
    return read_file(*static_cast<const FileHandle*>(context), into);
}

// The first NUL, CR or LF in chunk[from, to), or to when there is none,
// scanning afresh: for the rare lines that the chunk's loop does not take.
std::size_t scan_for_stop_byte(const unsigned char* chunk, std::size_t from, std::size_t to)
{
    if (from >= to) return to;
    std::size_t block = no_scanned_block;
    std::uint64_t stops = 0;
    return find_stop_byte(chunk, from, to, block, stops);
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
ChunkStep read_long_line(SourceReader& reader, SourceLine& line)
{
    unsigned char* const chunk = reader.chunk;
    const std::size_t first_stop = scan_for_stop_byte(chunk, 0, reader.end);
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
            return ChunkStep::line;
        }
        // Drop what was looked at and read on behind the kept bytes.
        reader.end = kept_of_long_line;
        reader.scanned_block = no_scanned_block;
        if (!read_more(reader) && reader.failed) return ChunkStep::read_error;
        content_stop = kept_of_long_line;
        if (!content_ended) {
            content_stop = scan_for_stop_byte(chunk, kept_of_long_line, reader.end);
            content_ended = content_stop < reader.end;
        }
    }
}

} // namespace

ChunkStep source_reading::step_past_chunk(SourceReader& reader, SourceLine& line)
{
    if (reader.source_ended) {
        if (reader.begin == reader.end) return ChunkStep::end;
        // The last line, without its LF.
        const std::size_t content_end = scan_for_stop_byte(reader.chunk, reader.begin, reader.end);
        line.number = ++reader.lines_read;
        classify(line, reader.chunk + reader.begin, content_end - reader.begin, false);
        reader.begin = reader.end;
        return ChunkStep::line;
    }

    // The rest of the chunk is part of a line: move it to the front and read
    // on behind it.
    if (reader.begin > 0) {
        std::memmove(reader.chunk, reader.chunk + reader.begin, reader.end - reader.begin);
        reader.end -= reader.begin;
        reader.begin = 0;
        reader.scanned_block = no_scanned_block;
    }
    if (reader.end == reader.capacity) return read_long_line(reader, line);
    if (!read_more(reader) && reader.failed) return ChunkStep::read_error;
    return ChunkStep::more_bytes;
}

ByteSource file_byte_source(const FileHandle& file)
{
    return {read_from_file, const_cast<FileHandle*>(&file)};
}

namespace {

std::ptrdiff_t read_from_memory(void* context, std::span<unsigned char> into)
{
    auto& memory = *static_cast<MemoryBytes*>(context);
    const std::size_t count = into.size() < memory.rest.size() ? into.size() : memory.rest.size();
    if (count > 0) std::memcpy(into.data(), memory.rest.data(), count);
    memory.rest.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
}

} // namespace

ByteSource memory_byte_source(MemoryBytes& memory) { return {read_from_memory, &memory}; }

SourceReader start_source_reader(ByteSource source, std::span<unsigned char> chunk)
{
    SourceReader reader;
    reader.source = source;
    // A chunk too small to read into is a caller's mistake: it reads nothing.
    assert(chunk.size() >= min_source_chunk_capacity + source_scan_padding);
    if (chunk.size() < min_source_chunk_capacity + source_scan_padding) {
        reader.failed = true;
        return reader;
    }
    reader.chunk = chunk.data();
    reader.capacity = chunk.size() - source_scan_padding;
    // The scan reads the padding; it never counts, but it must be defined.
    std::memset(chunk.data() + reader.capacity, 0, source_scan_padding);
    return reader;
}

ReadStatus next_source_line(SourceReader& reader, SourceLine& line)
{
    return read_source_lines(reader, [&line](const SourceLine& read) {
        line = read;
        return false;
    });
}

void classify_source_content(SourceLine& line, std::string_view content)
{
    classify(line, reinterpret_cast<const unsigned char*>(content.data()), content.size(), false);
}
