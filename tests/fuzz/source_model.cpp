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
    return line.substr(0, line.find_first_of(std::string_view("\0\r\n", 3)));
}

std::string_view trimmed(std::string_view raw)
{
    const std::size_t last = raw.find_last_not_of(' ');
    if (last == std::string_view::npos) return raw.substr(0, raw.empty() ? 0 : 1);
    return raw.substr(0, last + 1);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal, modulo 65536.
std::uint32_t number(std::string_view digits)
{
    std::uint32_t value = 0;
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
    const std::string_view text = content.substr(at, content.find('\0', at) - at);
    if (text.empty()) return std::nullopt;
    const std::uint32_t message_id = ((number(major) % 256) * 256) | number(minor);
    return Entry{static_cast<std::uint16_t>(message_id), text};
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
    for (const std::string_view line : physical_lines(source)) {
        ++line_number;
        const std::string_view content = trimmed(raw_content(line));
        if (content.empty() || content[0] == '#') continue;
        if (content.size() > largest_content) return fail(Failure::too_long);
        const std::optional<Entry> entry = parse(content);
        if (!entry) return fail(Failure::malformed);
        if (entry->text.size() > largest_text) return fail(Failure::too_long);
        if (block_length + record_size(entry->text.size()) > largest_block) return fail(Failure::does_not_fit);
        block_length += record_size(entry->text.size());
        outcome.entries.push_back(*entry);
    }
    return outcome;
}

} // namespace model
