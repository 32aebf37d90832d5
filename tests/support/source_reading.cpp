/*
 * Supports tests of the source reader. MemoryByteSource serves bytes from memory through a
 * callback; it counts reads and can plant errors, early ends and random read sizes. read_all runs
 * the reader to its end, copies each line, and checks that line text stays in the chunk. as_read
 * turns expected lines into the same ReadAll shape, so tests can compare the two, and the PrintTo
 * overloads let gtest show both readably.
 */
#include "support/source_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

std::ptrdiff_t MemoryByteSource::read_memory(void* context, std::span<unsigned char> into)
{
    auto& source = *static_cast<MemoryByteSource*>(context);
    ++source.reads;
    // A read that asks for no bytes, or reaches past capacity, is counted rather than refused;
    // read_all checks the count at the end.
    if (into.empty() || into.data() < source.chunk || into.data() + into.size() > source.chunk + source.capacity) {
        ++source.misplaced_reads;
    }

    // A planted error is returned before any byte at that position. With error_once it fires one
    // time and the next call reads on; otherwise every read there fails.
    if (source.position == source.error_at) {
        if (source.error_once) source.error_at = no_byte;
        return -1;
    }
    // An early end is reported once, and the following call goes on with the bytes after it.
    if (source.position == source.end_at) {
        source.end_at = no_byte;
        return 0;
    }

    // The count is the least of the room given, the bytes left and max_read, then cut to stop just
    // before a planted error or end. For example, 100 bytes left, room 64, max_read 10 and an end
    // 5 bytes ahead give 5.
    std::size_t count = std::min({into.size(), source.bytes.size() - source.position, source.max_read});
    if (source.error_at > source.position) count = std::min(count, source.error_at - source.position);
    if (source.end_at > source.position) count = std::min(count, source.end_at - source.position);
    // Random sizes are drawn uniformly from 1 to count, so reads split at varied places but never
    // return 0 while bytes remain.
    if (source.random_sizes != nullptr && count > 1) {
        count = std::uniform_int_distribution<std::size_t>(1, count)(*source.random_sizes);
    }
    std::memcpy(into.data(), source.bytes.data() + source.position, count);
    source.position += count;
    return static_cast<std::ptrdiff_t>(count);
}

ReadLine empty_line(std::uint64_t number) { return {number, LineKind::empty, 0, ""}; }
ReadLine comment_line(std::uint64_t number, std::string_view text)
{
    return {number, LineKind::comment, 0, std::string(text)};
}
ReadLine entry_line(std::uint64_t number, std::uint16_t message_id, std::string_view text)
{
    return {number, LineKind::entry, message_id, std::string(text)};
}
ReadLine malformed_line(std::uint64_t number, std::string_view text)
{
    return {number, LineKind::malformed, 0, std::string(text)};
}
ReadLine too_long_line(std::uint64_t number, std::string_view text)
{
    return {number, LineKind::too_long, 0, std::string(text)};
}

void PrintTo(LineKind kind, std::ostream* out)
{
    switch (kind) {
    case LineKind::empty: *out << "empty"; return;
    case LineKind::comment: *out << "comment"; return;
    case LineKind::entry: *out << "entry"; return;
    case LineKind::malformed: *out << "malformed"; return;
    case LineKind::too_long: *out << "too_long"; return;
    }
    *out << "LineKind(" << static_cast<int>(kind) << ')';
}

void PrintTo(ReadStatus status, std::ostream* out)
{
    switch (status) {
    case ReadStatus::line: *out << "line"; return;
    case ReadStatus::end: *out << "end"; return;
    case ReadStatus::read_error: *out << "read_error"; return;
    }
    *out << "ReadStatus(" << static_cast<int>(status) << ')';
}

void PrintTo(const ReadLine& line, std::ostream* out)
{
    *out << '#' << line.number << ' ';
    PrintTo(line.kind, out);
    if (line.kind == LineKind::entry) {
        char id[8];
        // The identifier is shown as four upper-case hex digits: 10 prints as 000A.
        std::snprintf(id, sizeof id, "%04X", line.message_id);
        *out << ' ' << id;
    }
    // Long texts are shown by their length and first bytes.
    *out << " (" << line.text.size() << " bytes) \"";
    for (const char c : std::string_view(line.text).substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes, backslashes and bytes outside printable ASCII are shown as \xHH, so the printed
        // text stays on one line and reads unambiguously.
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            *out << c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            *out << escaped;
        }
    }
    *out << (line.text.size() > 40 ? "...\"" : "\"");
}

void PrintTo(const ReadAll& read, std::ostream* out)
{
    for (const ReadLine& line : read.lines) {
        *out << "\n  ";
        PrintTo(line, out);
    }
    *out << "\n  then ";
    PrintTo(read.status, out);
}

ReadAll as_read(const std::vector<ExpectedLine>& expected, ReadStatus status)
{
    ReadAll read{{}, status};
    for (const ExpectedLine& expected_line : expected) {
        ReadLine line = expected_line.line;
        // A line that does not fit is expected only as far as kept_of_long_line bytes; a comment's
        // expected text has no '#', so it keeps one byte fewer.
        if (expected_line.does_not_fit) {
            // The content of a comment holds its '#' too.
            if (line.kind == LineKind::comment) line.text = line.text.substr(0, kept_of_long_line - 1);
            if (line.kind == LineKind::too_long) line.text = line.text.substr(0, kept_of_long_line);
        }
        read.lines.push_back(std::move(line));
    }
    return read;
}

ReadAll read_all(MemoryByteSource& source, std::size_t capacity, unsigned char fill)
{
    // The vector holds source_scan_padding extra bytes after capacity, all set to fill. Reads are
    // checked against capacity and line text against held_end, so neither may use the padding.
    std::vector<unsigned char> chunk(capacity + source_scan_padding, fill);
    source.chunk = chunk.data();
    source.capacity = capacity;
    const unsigned char* const held_end = chunk.data() + capacity;

    SourceReader reader = start_source_reader(source.byte_source(), chunk);
    ReadAll read;
    SourceLine line;
    for (;;) {
        read.status = next_source_line(reader, line);
        if (read.status != ReadStatus::line) break;
        if (!line.text.empty()) {
            const auto* const first = reinterpret_cast<const unsigned char*>(line.text.data());
            EXPECT_TRUE(first >= chunk.data() && first + line.text.size() <= held_end)
                << "line " << line.number << ": the text lies outside the bytes the chunk holds";
        }
        // message_id is kept only for entries, because the expected lines hold 0 for every other
        // kind.
        read.lines.push_back({line.number, line.kind,
                              line.kind == LineKind::entry ? line.message_id : std::uint16_t{0},
                              std::string(line.text)});
    }

    // Every later call says the same, and leaves the line alone.
    for (int again = 0; again < 2; ++again) {
        // Marker values show whether a call made after the end writes into the line.
        SourceLine untouched{12345, LineKind::comment, 0xBEEF, "untouched"};
        EXPECT_EQ(next_source_line(reader, untouched), read.status) << "asked again after the last line";
        EXPECT_EQ(untouched.number, 12345U);
        EXPECT_EQ(untouched.kind, LineKind::comment);
        EXPECT_EQ(untouched.message_id, 0xBEEF);
        EXPECT_EQ(untouched.text, "untouched");
    }
    EXPECT_EQ(source.misplaced_reads, 0U) << "reads asked for no byte or for bytes outside the chunk's capacity";
    return read;
}

ReadAll read_all(std::string_view bytes, std::size_t capacity, std::size_t max_read)
{
    MemoryByteSource source;
    source.bytes = bytes;
    source.max_read = max_read;
    return read_all(source, capacity);
}
