// Fuzzes read_source_line on an in-memory stream holding the input, read to
// its end with the compiler's 512-byte buffer and again with a small one
// (2 to 32 bytes, from the input's size) that puts every limit within reach.
// The buffer is a heap block of exactly its capacity, so that a byte written
// or read past it is caught.
//
// Properties: no crash or sanitizer report; one result per physical line, and
// then the end; each result is the length of the line's content, cut at its
// first NUL, CR or LF and trimmed of trailing spaces, with the content and a
// NUL in the buffer; content that does not fit gives line_too_long, with the
// first capacity - 1 bytes of the content in the buffer.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/source_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

void read_all(std::string_view source, std::size_t capacity)
{
    // fmemopen refuses a zero size; an empty stream is then a stream at its end.
    const char empty_byte = '\0';
    std::FILE* stream = source.empty() ? fmemopen(const_cast<char*>(&empty_byte), 1, "rb")
                                       : fmemopen(const_cast<char*>(source.data()), source.size(), "rb");
    FUZZ_CHECK(stream != nullptr);
    if (source.empty()) std::fgetc(stream);

    const auto buffer = std::make_unique<char[]>(capacity);
    const std::span<char> line_buffer(buffer.get(), capacity);

    for (const std::string_view line : model::physical_lines(source)) {
        const std::string_view raw = model::raw_content(line);
        const std::string_view content = model::trimmed(raw);
        const std::int16_t result = read_source_line(line_buffer, stream);
        if (content.size() > capacity - 1) {
            FUZZ_CHECK(result == line_too_long);
            FUZZ_CHECK(std::string_view(buffer.get(), capacity - 1) == raw.substr(0, capacity - 1));
            FUZZ_CHECK(buffer[capacity - 1] == '\0');
        } else {
            FUZZ_CHECK(result == static_cast<std::int16_t>(content.size()));
            FUZZ_CHECK(std::string_view(buffer.get(), content.size()) == content);
            FUZZ_CHECK(buffer[content.size()] == '\0');
        }
    }
    FUZZ_CHECK(read_source_line(line_buffer, stream) == no_more_lines);
    FUZZ_CHECK(read_source_line(line_buffer, stream) == no_more_lines);
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    read_all(source, line_buffer_size);
    read_all(source, 2 + size % 31);
    return 0;
}
