/*
 * Implements the flag lookup of a PO entry and the helpers that read, replace, count and remove
 * "field: value" lines of a header entry's msgstr. All four header functions walk the msgstr
 * through one visitor, which splits it at LF and tells each line whether the text before its first
 * colon, trimmed, equals the field byte for byte.
 */
#include "po/po_entry.h"

#include <algorithm>
#include <cstddef>

bool PoEntry::has_flag(std::string_view flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (is_blank(text.front()) || text.front() == '\r' || text.front() == '\f' || text.front() == '\v'))
        text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\f' || text.back() == '\v'))
        text.remove_suffix(1);
    return text;
}

namespace {

// Calls visit(line, gives_field) for each line of a header entry's msgstr,
// without its LF; gives_field tells whether the line is "field: value".
template <typename Visit>
void for_each_header_line(std::string_view header, std::string_view field, Visit visit)
{
    while (!header.empty()) {
        // find gives npos when no LF is left, so min makes the last unterminated line a line too;
        // a final LF adds no empty line.
        const std::size_t end = std::min(header.find('\n'), header.size());
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(end < header.size() ? end + 1 : end);
        const std::size_t colon = line.find(':');
        // " Language : de" gives "Language"; "language: de" does not.
        visit(line, colon != std::string_view::npos && trim_blanks(line.substr(0, colon)) == field);
    }
}

} // namespace

std::optional<std::string> header_field(std::string_view header, std::string_view field)
{
    std::optional<std::string> value;
    for_each_header_line(header, field, [&](std::string_view line, bool gives_field) {
        // Only the first matching line counts; "Language:  de " gives "de".
        if (gives_field && !value) value = std::string(trim_blanks(line.substr(line.find(':') + 1)));
    });
    return value;
}

std::string with_header_field(std::string_view header, std::string_view field, std::string_view value)
{
    const std::string field_line = std::string(field) + ": " + std::string(value) + "\n";
    std::string result;
    bool replaced = false;
    // Only the first matching line is replaced, and later duplicates stay; every line written ends
    // with LF, even a last one that had none.
    for_each_header_line(header, field, [&](std::string_view line, bool gives_field) {
        if (gives_field && !replaced) {
            result += field_line;
            replaced = true;
            return;
        }
        result += line;
        result += '\n';
    });
    if (!replaced) result += field_line;
    return result;
}

std::size_t count_header_fields(std::string_view header, std::string_view field)
{
    std::size_t count = 0;
    for_each_header_line(header, field, [&](std::string_view, bool gives_field) { count += gives_field; });
    return count;
}

std::string without_header_field(std::string_view header, std::string_view field)
{
    std::string result;
    for_each_header_line(header, field, [&](std::string_view line, bool gives_field) {
        // Every line giving the field is dropped, duplicates included.
        if (gives_field) return;
        result += line;
        result += '\n';
    });
    return result;
}
