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

// What one physical line is, in the order in which the rules are tried.
enum class Kind { empty, comment, too_long, malformed, entry };

struct Line {
    Kind kind = Kind::empty;
    std::uint16_t message_id = 0;  // of an entry
    // An entry: its text. A comment: what follows its '#'. Malformed or too
    // long: the content. Empty: nothing.
    std::string_view text;
};

// Classifies one whole physical line: empty content, a comment (first byte
// '#', any length), content over 511 bytes (too long), content that is not
// an entry (malformed), an entry whose text is over 254 bytes (too long), or
// an entry.
Line classify(std::string_view line);

// Of a line that the reader's chunk cannot hold together with its end (its
// LF, or the end of the source), the reader keeps the first 512 bytes: the
// kind is the whole line's, and the text is cut to what lies in those bytes.
inline constexpr std::size_t kept_of_long_line = 512;
Line first_part(Line whole, std::string_view line);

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
