/*
 * Splits a source into physical lines, classifies each one, and compiles the lines into entries
 * without using the program's reader. compile passes each line from physical_lines to classify,
 * which cuts it with raw_content and trimmed and then tries the comment, length and parse rules in
 * turn. compile stops at the first failing line, or at the first entry whose record would overflow
 * the block. first_part cuts a classified line's text to the bytes kept of a long line. Every
 * returned text is a view into the caller's source, so the source must outlive it.
 */
#include "source_model.h"

namespace model {

std::vector<std::string_view> physical_lines(std::string_view source)
{
    std::vector<std::string_view> lines;
    while (!source.empty()) {
        const std::size_t line_feed = source.find('\n');
        const std::size_t length = line_feed == std::string_view::npos ? source.size() : line_feed + 1;
        lines.push_back(source.substr(0, length));
        source.remove_prefix(length);
    }
    return lines;
}

std::string_view raw_content(std::string_view line)
{
    // The explicit length 3 puts the NUL in the set; the bare literal would end at its first byte
    // and give an empty set.
    return line.substr(0, line.find_first_of(std::string_view("\0\r\n", 3)));
}

std::string_view trimmed(std::string_view raw)
{
    const std::size_t last = raw.find_last_not_of(' ');
    // Content of spaces alone keeps one: "   " gives " ", and empty content stays empty.
    if (last == std::string_view::npos) return raw.substr(0, raw.empty() ? 0 : 1);
    return raw.substr(0, last + 1);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal, modulo 65536.
std::uint32_t number(std::string_view digits)
{
    std::uint32_t value = 0;
    // Reducing at each digit keeps the value from overflowing; "65537" gives 1.
    for (const char c : digits) value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
    return value;
}

} // namespace

std::optional<Entry> parse(std::string_view content)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < content.size() && is_digit(content[at])) ++at;
        return content.substr(start, at - start);
    };
    const std::string_view major = digits();
    if (major.empty() || at == content.size() || content[at] != '.') return std::nullopt;
    ++at;
    const std::string_view minor = digits();
    if (minor.empty() || at == content.size() || content[at] != ':') return std::nullopt;
    ++at;
    // Without a NUL, find gives npos, and substr takes the rest of the content.
    const std::string_view text = content.substr(at, content.find('\0', at) - at);
    if (text.empty()) return std::nullopt;
    // Only the major's low byte counts: "257.3" gives 1 * 256 | 3 = 259. The minor is ORed in
    // unreduced, so one above 255 sets major bits.
    const std::uint32_t message_id = ((number(major) % 256) * 256) | number(minor);
    return Entry{static_cast<std::uint16_t>(message_id), text};
}

Line classify(std::string_view line)
{
    const std::string_view content = trimmed(raw_content(line));
    if (content.empty()) return Line{Kind::empty, 0, {}};
    if (content[0] == '#') return Line{Kind::comment, 0, content.substr(1)};
    // Length is tried before parse, so over-long content is too_long even when it is malformed.
    if (content.size() > largest_content) return Line{Kind::too_long, 0, content};
    const std::optional<Entry> entry = parse(content);
    if (!entry) return Line{Kind::malformed, 0, content};
    if (entry->text.size() > largest_text) return Line{Kind::too_long, 0, content};
    return Line{Kind::entry, entry->message_id, entry->text};
}

Line first_part(Line whole, std::string_view line)
{
    if (whole.text.empty()) return whole;
    const std::size_t offset = static_cast<std::size_t>(whole.text.data() - line.data());
    // The kept bytes count from the line's start: text at offset 5 keeps at most 507 bytes, and
    // text at or past 512 becomes empty.
    whole.text = whole.text.substr(0, offset < kept_of_long_line ? kept_of_long_line - offset : 0);
    return whole;
}

Outcome compile(std::string_view source)
{
    Outcome outcome;
    std::size_t block_length = 3;  // the end record
    std::size_t line_number = 0;
    const auto fail = [&](Failure failure) {
        outcome.failure = failure;
        outcome.failed_line = line_number;
        return outcome;
    };
    for (const std::string_view physical_line : physical_lines(source)) {
        ++line_number;
        const Line line = classify(physical_line);
        switch (line.kind) {
        case Kind::empty:
        case Kind::comment:
            continue;
        case Kind::too_long:
            return fail(Failure::too_long);
        case Kind::malformed:
            return fail(Failure::malformed);
        case Kind::entry:
            break;
        }
        // The test comes before the sum, so a failing line adds nothing: a 10-byte text needs 14
        // bytes.
        if (block_length + record_size(line.text.size()) > largest_block) return fail(Failure::does_not_fit);
        block_length += record_size(line.text.size());
        outcome.entries.push_back(Entry{line.message_id, line.text});
    }
    return outcome;
}

} // namespace model
