// The source reader against a byte-by-byte model of the line rules, over
// many generated sources: entries, comments, NULs, CRs, 0x1A, runs of
// spaces, contents around 511 bytes and texts around 254, lines around the
// chunk's capacity and far beyond it, a last line without LF, and read
// errors at any byte. The chunk is as small as it may be or a little larger,
// and the source is served in reads of random sizes, so that the chunk's
// edges fall everywhere within the lines.

#include "source/source_reader.h"

#include "support/source_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An entry, the model's own reading: digits, one point, digits, a colon and
// at least one byte of text; each number modulo 65536, the identifier the
// major's low byte and the minor OR-ed in.
bool model_entry(std::string_view content, std::uint16_t& message_id, std::string& text)
{
    std::size_t at = 0;
    std::uint32_t numbers[2] = {0, 0};
    for (int part = 0; part < 2; ++part) {
        const std::size_t start = at;
        while (at < content.size() && content[at] >= '0' && content[at] <= '9') {
            numbers[part] = (numbers[part] * 10 + static_cast<std::uint32_t>(content[at] - '0')) % 65536;
            ++at;
        }
        if (at == start || at == content.size() || content[at] != (part == 0 ? '.' : ':')) return false;
        ++at;
    }
    if (at == content.size()) return false;
    message_id = static_cast<std::uint16_t>(((numbers[0] % 256) << 8) | numbers[1]);
    text = std::string(content.substr(at));
    return true;
}

// The rules, one byte at a time: a line runs to its LF or the end of the
// source; its content is what comes before its first NUL, CR or LF; trailing
// spaces go, except the first of content made of spaces alone; then the kind.
// Reading the byte at error_at fails (so does looking past the end when
// error_at is the source's size), and the line it falls in is no line.
//
// A line that does not fit in the chunk with its end may be cut: one longer
// than the capacity with its LF, or a last line without LF that fills it.
std::vector<ExpectedLine> model_lines(std::string_view source, std::size_t capacity, std::size_t error_at,
                                      ReadStatus& status)
{
    std::vector<ExpectedLine> lines;
    std::size_t position = 0;
    for (std::uint64_t number = 1;; ++number) {
        if (position == error_at) {
            status = ReadStatus::read_error;
            return lines;
        }
        if (position == source.size()) {
            status = ReadStatus::end;
            return lines;
        }

        const std::size_t start = position;
        std::string content;
        bool content_ended = false;
        bool line_feed = false;
        for (;;) {
            if (position == error_at) {
                status = ReadStatus::read_error;
                return lines;
            }
            if (position == source.size()) break;
            const char byte = source[position++];
            if (byte == '\n') {
                line_feed = true;
                break;
            }
            if (byte == '\0' || byte == '\r') content_ended = true;
            if (!content_ended) content += byte;
        }
        const std::size_t length = position - start;

        while (content.size() > 1 && content.back() == ' ') content.pop_back();
        ExpectedLine line;
        line.does_not_fit = length > capacity || (!line_feed && length == capacity);
        std::uint16_t message_id = 0;
        std::string text;
        if (content.empty()) {
            line.line = empty_line(number);
        } else if (content[0] == '#') {
            line.line = comment_line(number, content.substr(1));
        } else if (content.size() > max_content_length) {
            line.line = too_long_line(number, content);
        } else if (!model_entry(content, message_id, text)) {
            line.line = malformed_line(number, content);
        } else if (text.size() > 254) {
            line.line = too_long_line(number, content);
        } else {
            line.line = entry_line(number, message_id, text);
        }
        lines.push_back(line);
    }
}

// Bytes that matter to the rules, and a few that must not.
char random_byte(std::mt19937& random)
{
    static constexpr char bytes[] = {'a', 'b', '1', '.', ':', '#', '\t', '\x1A', '\xE9', '\0', '\r', ' ', ' ', ' '};
    return bytes[std::uniform_int_distribution<std::size_t>(0, sizeof bytes - 1)(random)];
}

std::size_t random_between(std::mt19937& random, std::size_t low, std::size_t high)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Lengths of a line's body after its head: short ones, texts around 254
// bytes, contents around 511, lines around the chunk's capacity, and lines
// far beyond it.
std::size_t random_length(std::mt19937& random, std::size_t capacity, std::size_t head)
{
    const auto around = [&](std::size_t target) {
        const std::size_t at = target + random_between(random, 0, 6);
        return at >= head + 3 ? at - head - 3 : 0;
    };
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0: return random_between(random, 0, 6);
    case 1: return random_between(random, 0, 80);
    case 2: return around(254 + head);  // text of 251 to 257 bytes
    case 3: return around(max_content_length);
    case 4: return around(capacity);
    case 5: return random_between(random, capacity, 3 * capacity);
    default: return random_between(random, 0, 2 * capacity);
    }
}

std::string random_head(std::mt19937& random)
{
    const auto digits = [&] {
        std::string number(random_between(random, 1, 3), '0');
        for (char& digit : number) digit = static_cast<char>('0' + random_between(random, 0, 9));
        // Sometimes many leading zeros, or a number past 65535.
        if (random_between(random, 0, 9) == 0) number.insert(0, random_between(random, 1, 300), '0');
        if (random_between(random, 0, 9) == 0) number += "99999";
        return number;
    };
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
    case 1: return digits() + "." + digits() + ":";
    case 2: return "#";
    case 3: {
        // An entry's head with one byte changed.
        std::string head = digits() + "." + digits() + ":";
        head[random_between(random, 0, head.size() - 1)] = random_byte(random);
        return head;
    }
    default: return "";
    }
}

std::string random_line(std::mt19937& random, std::size_t capacity)
{
    std::string line = random_head(random);
    // Mostly plain text, so that long contents reach the chunk's end.
    const int plain_percent = std::uniform_int_distribution<int>(0, 1)(random) ? 100 : 90;
    const std::size_t length = random_length(random, capacity, line.size());
    for (std::size_t i = 0; i < length; ++i) {
        line += std::uniform_int_distribution<int>(0, 99)(random) < plain_percent ? 'x' : random_byte(random);
    }
    // Trailing spaces, sometimes many, sometimes followed by one more byte.
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        line.append(random_length(random, capacity, 0), ' ');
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
    const int line_count = std::uniform_int_distribution<int>(0, 10)(random);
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

TEST(SourceReaderProperty, AgreesWithByteByByteModel)
{
    int failures = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        const std::size_t capacity = std::uniform_int_distribution<int>(0, 9)(random) == 0
                                         ? min_source_chunk_capacity
                                         : random_between(random, min_source_chunk_capacity, min_source_chunk_capacity + 188);
        const std::string source = random_source(random, capacity);

        MemoryByteSource memory;
        memory.bytes = source;
        // Reads of random sizes up to a bound, or of one size; one byte at a
        // time now and then.
        const int read_kind = std::uniform_int_distribution<int>(0, 9)(random);
        memory.max_read = read_kind == 0 ? 1 : random_between(random, 1, capacity);
        std::mt19937 read_sizes(seed);
        if (read_kind >= 5) memory.random_sizes = &read_sizes;
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
            memory.error_at = random_between(random, 0, source.size());
        }
        const unsigned char fill = static_cast<unsigned char>(random_byte(random));

        ReadStatus status = ReadStatus::end;
        const std::vector<ExpectedLine> expected = model_lines(source, capacity, memory.error_at, status);
        const ReadAll read = read_all(memory, capacity, fill);
        const ReadAll expected_read = as_read(expected, status);
        EXPECT_EQ(read, expected_read)
            << "seed " << seed << ", capacity " << capacity << ", reads of "
            << (memory.random_sizes ? "1 to " : "") << memory.max_read << " bytes, " << source.size()
            << " bytes of source, read error at " << static_cast<std::ptrdiff_t>(memory.error_at);
        // A few failing seeds tell enough.
        if (read != expected_read && ++failures == 5) return;
    }
}

} // namespace
