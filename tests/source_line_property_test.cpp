// read_source_line against a byte-by-byte model of the line rules, over many
// generated sources: NULs, CRs, 0x1A, runs of spaces, lines around the size
// of the line buffer and far beyond it, a last line without LF, and read
// errors at any byte. The source is served in reads of varied sizes, so that
// line ends fall everywhere relative to the stream's own buffer.

#include "source/source_line.h"

#include "platform/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line {
    std::int16_t result;
    std::string content;  // the buffer up to its first NUL

    bool operator==(const Line&) const = default;
};

struct Lines {
    std::vector<Line> lines;
    bool read_error = false;

    bool operator==(const Lines&) const = default;
};

void PrintTo(const Lines& lines, std::ostream* out)
{
    for (const Line& line : lines.lines) *out << "\n  " << line.result << " (" << line.content.size() << " bytes)";
    *out << (lines.read_error ? "\n  then a read error" : "\n  then the end");
}

// The rules, one byte at a time: a line runs to its LF or the end of the
// source; its content is what comes before the first NUL, CR or LF; trailing
// spaces go, except the first of content made of spaces alone (when there is
// room for it); content that does not fit in capacity - 1 bytes is too long,
// and the buffer keeps its first capacity - 1 bytes. Reading the byte at error_at fails (so does
// looking past the end when error_at is the source's size).
Lines model_lines(std::string_view source, std::size_t capacity, std::size_t error_at)
{
    Lines model;
    std::size_t position = 0;
    while (true) {
        if (position == error_at) {
            model.read_error = true;
            return model;
        }
        if (position == source.size()) return model;

        std::string content;
        bool content_ended = false;
        for (;;) {
            if (position == error_at) {
                model.read_error = true;
                return model;
            }
            if (position == source.size()) break;
            const char byte = source[position++];
            if (byte == '\n') break;
            if (byte == '\0' || byte == '\r') content_ended = true;
            if (!content_ended) content += byte;
        }

        std::size_t length = content.size();
        while (length > 1 && content[length - 1] == ' ') --length;
        // The one space kept of content made of spaces alone needs room too.
        if (length == 1 && content[0] == ' ') length = std::min<std::size_t>(1, capacity - 1);
        if (length > capacity - 1) {
            model.lines.push_back({line_too_long, content.substr(0, capacity - 1)});
        } else {
            model.lines.push_back({static_cast<std::int16_t>(length), content.substr(0, length)});
        }
    }
}

// A stream over source that hands out at most read_size bytes per read and
// fails, as a failing disk does, once it reaches error_at.
struct FlakySource {
    std::string_view bytes;
    std::size_t position;
    std::size_t read_size;
    std::size_t error_at;
};

ssize_t read_flaky(void* cookie, char* buffer, size_t size)
{
    auto& source = *static_cast<FlakySource*>(cookie);
    if (source.position == source.error_at) {
        errno = EIO;
        return -1;
    }
    const std::size_t count = std::min({size, source.read_size, source.bytes.size() - source.position,
                                        source.error_at - source.position});
    std::memcpy(buffer, source.bytes.data() + source.position, count);
    source.position += count;
    return static_cast<ssize_t>(count);
}

Lines read_lines(std::string_view source, std::size_t capacity, std::size_t read_size, std::size_t error_at)
{
    FlakySource flaky{source, 0, read_size, error_at};
    Stream stream(fopencookie(&flaky, "r", {read_flaky, nullptr, nullptr, nullptr}));
    std::vector<char> buffer(capacity);
    Lines read;
    for (;;) {
        // Leftovers of the last line must not leak into the next.
        std::fill(buffer.begin(), buffer.end(), 'Z');
        const std::int16_t result = read_source_line(buffer, stream.get());
        if (result == no_more_lines) break;
        const std::size_t end = result == line_too_long ? capacity - 1 : static_cast<std::size_t>(result);
        EXPECT_EQ(buffer[end], '\0');
        read.lines.push_back({result, std::string(buffer.data())});
    }
    read.read_error = std::ferror(stream.get()) != 0;
    return read;
}

// Bytes that matter to the rules, and a few that must not.
char random_byte(std::mt19937& random)
{
    static constexpr char bytes[] = {'a', 'b', '1', '.', ':', '#', '\t', '\x1A', '\xE9', '\0', '\r', ' ', ' ', ' '};
    return bytes[std::uniform_int_distribution<std::size_t>(0, sizeof bytes - 1)(random)];
}

// Lengths around the line buffer's 511 bytes of content, short ones, and long ones.
std::size_t random_length(std::mt19937& random, std::size_t capacity)
{
    switch (std::uniform_int_distribution<int>(0, 4)(random)) {
    case 0: return std::uniform_int_distribution<std::size_t>(0, 6)(random);
    case 1: return std::uniform_int_distribution<std::size_t>(0, 80)(random);
    case 2: {
        // capacity - 3 to capacity + 1, content plus line end straddling the buffer's end
        const std::size_t around = capacity + std::uniform_int_distribution<std::size_t>(0, 4)(random);
        return around >= 3 ? around - 3 : 0;
    }
    case 3: return std::uniform_int_distribution<std::size_t>(capacity, 3 * capacity)(random);
    default: return std::uniform_int_distribution<std::size_t>(0, 2 * capacity)(random);
    }
}

std::string random_line(std::mt19937& random, std::size_t capacity)
{
    std::string line;
    // Mostly plain text, so that long contents reach the buffer's end.
    const int plain_percent = std::uniform_int_distribution<int>(0, 1)(random) ? 100 : 90;
    const std::size_t length = random_length(random, capacity);
    for (std::size_t i = 0; i < length; ++i) {
        line += std::uniform_int_distribution<int>(0, 99)(random) < plain_percent ? 'x' : random_byte(random);
    }
    // Trailing spaces, sometimes many, sometimes followed by one more byte.
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        line.append(random_length(random, capacity), ' ');
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) line += random_byte(random);
    }
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0: return line + "\r\n";
    case 1: return line + "\r";  // a lone CR, the line goes on to the next LF
    default: return line + "\n";
    }
}

std::string random_source(std::mt19937& random, std::size_t capacity)
{
    std::string source;
    const int line_count = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < line_count; ++i) source += random_line(random, capacity);
    // A last line without LF.
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        std::string last = random_line(random, capacity);
        while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
        if (last.empty()) last = "\x1A";
        source += last;
    }
    return source;
}

TEST(ReadSourceLineProperty, AgreesWithByteByByteModel)
{
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        const int capacity_kind = std::uniform_int_distribution<int>(0, 9)(random);
        const std::size_t capacity =
            capacity_kind < 7 ? line_buffer_size : std::uniform_int_distribution<std::size_t>(1, 9)(random);
        const std::string source = random_source(random, capacity);
        const std::size_t read_size = std::uniform_int_distribution<int>(0, 1)(random)
                                          ? std::uniform_int_distribution<std::size_t>(1, 700)(random)
                                          : 4096;
        const std::size_t error_at = std::uniform_int_distribution<int>(0, 4)(random) == 0
                                         ? std::uniform_int_distribution<std::size_t>(0, source.size())(random)
                                         : source.size() + 1;

        ASSERT_EQ(read_lines(source, capacity, read_size, error_at), model_lines(source, capacity, error_at))
            << "seed " << seed << ", capacity " << capacity << ", reads of " << read_size << " bytes, "
            << source.size() << " bytes of source, read error at " << error_at;
    }
}

} // namespace
