// Fuzzes the source reader: every line of a source read from memory through
// a ByteSource whose reads are cut to sizes drawn from the input, into a chunk
// whose capacity is drawn from the input, with a read error at a chosen byte
// if the input asks for one.
//
// Input: a header, then the source.
//   bytes 0-1  capacity: min_source_chunk_capacity (1024) + (u16 LE mod 1537),
//              so 1024 to 2560
//   byte 2     bits 0-2: the number of read sizes, less one (1 to 8);
//              bit 3: the source fails at the error offset
//   bytes 3-4  error offset: u16 LE mod (source size + 1). The bytes before
//              it are read; then every read fails, even at the end
//   then       the read sizes, one byte each, used in turn: b < 0x80 reads at
//              most b + 1 bytes, b >= 0x80 at most (b - 0x7F) * 64
//
// The chunk is a heap block of exactly capacity + source_scan_padding bytes,
// so that a read or a write past it is caught. The whole chunk starts out
// filled with LF, '#' and digits, and the padding gets them again once the
// reader has started: the scan may read it, and if a byte of it counted, a
// line would change.
//
// Properties: no crash or sanitizer report; each read asks for at least one
// byte, within the chunk's capacity; each line the source completes before a
// read error (by its LF, or by the end) comes out once, in order, with its
// number, kind, identifier and text as the model gives them, and its text
// within the chunk's capacity; a line longer than the chunk has the kind of
// the whole line and the text of its first 512 bytes. Then the end, or the
// read error, on every later call, with the line left as it was.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/source_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace {

constexpr std::size_t header_size = 5;
constexpr unsigned char poison[] = {'\n', '#', '1', '.', '2', ':', '\n', '9', ' ', '#', '\r', '\n', '0'};

void fill_with_poison(unsigned char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) bytes[i] = poison[i % sizeof poison];
}

struct MemorySource {
    std::string_view bytes;
    std::size_t position = 0;
    std::size_t limit = 0;  // where the reads stop: the error offset or the size
    bool fails = false;     // whether reads at the limit fail rather than end
    std::span<const std::uint8_t> read_sizes;
    std::size_t reads = 0;
    const unsigned char* chunk = nullptr;
    std::size_t capacity = 0;
};

std::ptrdiff_t read_memory(void* context, std::span<unsigned char> into)
{
    MemorySource& source = *static_cast<MemorySource*>(context);
    FUZZ_CHECK(!into.empty());
    FUZZ_CHECK(into.data() >= source.chunk && into.data() + into.size() <= source.chunk + source.capacity);
    if (source.position == source.limit) return source.fails ? -1 : 0;

    const std::uint8_t size_byte = source.read_sizes[source.reads++ % source.read_sizes.size()];
    const std::size_t most = size_byte < 0x80 ? size_byte + std::size_t{1} : (size_byte - std::size_t{0x7F}) * 64;
    const std::size_t count = std::min({into.size(), most, source.limit - source.position});
    std::memcpy(into.data(), source.bytes.data() + source.position, count);
    source.position += count;
    return static_cast<std::ptrdiff_t>(count);
}

LineKind kind_of(model::Kind kind)
{
    switch (kind) {
    case model::Kind::empty: return LineKind::empty;
    case model::Kind::comment: return LineKind::comment;
    case model::Kind::too_long: return LineKind::too_long;
    case model::Kind::malformed: return LineKind::malformed;
    case model::Kind::entry: return LineKind::entry;
    }
    FUZZ_CHECK(!"a kind of line");
    return LineKind::empty;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < header_size) return 0;
    const std::size_t capacity = min_source_chunk_capacity + (data[0] | data[1] << 8) % 1537;
    const std::size_t read_size_count = std::min<std::size_t>((data[2] & 7) + 1, size - header_size);
    const bool fails = (data[2] & 8) != 0;
    const std::size_t error_offset = data[3] | data[4] << 8;
    if (read_size_count == 0) return 0;
    const std::span<const std::uint8_t> read_sizes(data + header_size, read_size_count);
    const std::string_view bytes(reinterpret_cast<const char*>(data + header_size + read_size_count),
                                 size - header_size - read_size_count);

    const std::unique_ptr<unsigned char[]> chunk(new unsigned char[capacity + source_scan_padding]);
    fill_with_poison(chunk.get(), capacity + source_scan_padding);

    MemorySource memory;
    memory.bytes = bytes;
    memory.fails = fails;
    memory.limit = fails ? error_offset % (bytes.size() + 1) : bytes.size();
    memory.read_sizes = read_sizes;
    memory.chunk = chunk.get();
    memory.capacity = capacity;

    SourceReader reader =
        start_source_reader(ByteSource{read_memory, &memory}, {chunk.get(), capacity + source_scan_padding});
    fill_with_poison(chunk.get() + capacity, source_scan_padding);

    SourceLine line;
    std::uint64_t number = 0;
    std::size_t offset = 0;  // of the line in bytes
    for (const std::string_view physical_line : model::physical_lines(bytes)) {
        offset += physical_line.size();
        const bool has_line_feed = physical_line.back() == '\n';
        // A line comes out once its LF, or the end of the source, is read.
        if (offset > memory.limit || (!has_line_feed && fails)) break;

        FUZZ_CHECK(next_source_line(reader, line) == ReadStatus::line);
        const bool held_whole =
            physical_line.size() < capacity || (physical_line.size() == capacity && has_line_feed);
        const model::Line whole = model::classify(physical_line);
        const model::Line expected = held_whole ? whole : model::first_part(whole, physical_line);

        FUZZ_CHECK(line.number == ++number);
        FUZZ_CHECK(line.kind == kind_of(expected.kind));
        if (expected.kind == model::Kind::entry) FUZZ_CHECK(line.message_id == expected.message_id);
        FUZZ_CHECK(line.text == expected.text);
        if (!line.text.empty()) {
            const auto* text = reinterpret_cast<const unsigned char*>(line.text.data());
            FUZZ_CHECK(text >= chunk.get() && text + line.text.size() <= chunk.get() + capacity);
        }
    }

    const ReadStatus last = fails ? ReadStatus::read_error : ReadStatus::end;
    const SourceLine before = line;
    for (int call = 0; call < 3; ++call) {
        FUZZ_CHECK(next_source_line(reader, line) == last);
        FUZZ_CHECK(line.number == before.number && line.kind == before.kind);
        FUZZ_CHECK(line.message_id == before.message_id);
        FUZZ_CHECK(line.text.data() == before.text.data() && line.text.size() == before.text.size());
    }
    return 0;
}
