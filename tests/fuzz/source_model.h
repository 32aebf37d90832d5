// A second, deliberately plain reading of a language source, written from the
// documented rules of the format and sharing no code with the program. The
// fuzz targets compare the program with it on every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The physical lines of a source: each runs up to and including its LF; the
// last one may lack the LF. An empty source has no line.
std::vector<std::string_view> physical_lines(std::string_view source);

// What stands before the first NUL, CR or LF of a line.
std::string_view raw_content(std::string_view line);

// The raw content without its trailing spaces; content made of spaces alone
// keeps one.
std::string_view trimmed(std::string_view raw);

struct Entry {
    std::uint16_t message_id;
    std::string_view text;
};

// Reads "major.minor:text" (digits, one point, digits, the first colon, at
// least one byte of text). Nothing when the content is not of that form.
std::optional<Entry> parse(std::string_view content);

enum class Failure { none, malformed, too_long, does_not_fit };

struct Outcome {
    std::vector<Entry> entries;  // of the lines up to the failure, if any
    Failure failure = Failure::none;
    std::size_t failed_line = 0;  // from 1
};

// What compiling the whole source must give: its entries in line order, or
// the first line that fails and why.
Outcome compile(std::string_view source);

// The size of a message record with this text, and of the largest block.
inline constexpr std::size_t record_size(std::size_t text_length) { return text_length + 4; }
inline constexpr std::size_t largest_block = 65500;
inline constexpr std::size_t largest_content = 511;
inline constexpr std::size_t largest_text = 254;

} // namespace model
