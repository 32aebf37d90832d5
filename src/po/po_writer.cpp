#include "po/po_writer.h"

#include "po/po_line_breaker.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Appends "prefix keyword "text"" to out, wrapped as gettext wraps it: on
// the keyword's line when it needs no break there, else an empty string
// there and the text on lines of its own, each starting with prefix.
void write_keyword(std::string& out, std::string_view prefix, std::string_view keyword, std::string_view text, bool c_format)
{
    const BreakableString string = breakable_string(text, c_format);
    const std::size_t keyword_column = text_width(prefix) + text_width(keyword) + 2;
    std::vector<std::string> lines = wrap_string(string, keyword_column);
    out += prefix;
    out += keyword;
    if (lines.size() == 1) {
        out += " \"" + lines[0] + "\"\n";
        return;
    }
    // A string of several lines starts with an empty one on the keyword's line.
    out += " \"\"\n";
    lines = wrap_string(string, text_width(prefix) + 1);
    for (const std::string& line : lines) {
        out += prefix;
        out += "\"" + line + "\"\n";
    }
}

// Appends entry to out: its comments, then its keywords, each "#~ " before
// when it is obsolete; no empty line around it.
void write_entry(std::string& out, const PoEntry& entry)
{
    for (const std::string& comment : entry.translator_comments) out += comment.empty() ? "#\n" : "# " + comment + "\n";
    for (const std::string& comment : entry.extracted_comments) out += comment.empty() ? "#.\n" : "#. " + comment + "\n";
    // References share lines, as many as fit in the line width.
    std::size_t column = 0;
    for (const std::string& reference : entry.references) {
        const std::size_t width = text_width(reference);
        if (column > 2 && column + 1 + width > po_line_width) {
            out += "\n";
            column = 0;
        }
        if (column == 0) {
            out += "#:";
            column = 2;
        }
        out += " " + reference;
        column += 1 + width;
    }
    if (column > 0) out += "\n";
    if (!entry.flags.empty()) {
        // fuzzy first, as gettext puts it; the others in their order.
        std::string line = "#,";
        for (const bool fuzzy : {true, false})
            for (const std::string& flag : entry.flags)
                if ((flag == "fuzzy") == fuzzy) line += " " + flag + ",";
        line.back() = '\n';
        out += line;
    }
    const std::string_view previous_prefix = entry.obsolete ? "#~|" : "#|";
    for (const std::string& previous : entry.previous) {
        out += previous_prefix;
        out += previous.empty() ? "\n" : " " + previous + "\n";
    }
    const std::string_view prefix = entry.obsolete ? "#~ " : "";
    const bool c_format = entry.has_flag("c-format");
    if (entry.context) write_keyword(out, prefix, "msgctxt", *entry.context, false);
    write_keyword(out, prefix, "msgid", entry.id, c_format);
    if (entry.id_plural) {
        write_keyword(out, prefix, "msgid_plural", *entry.id_plural, c_format);
        for (std::size_t i = 0; i < entry.translations.size(); ++i)
            write_keyword(out, prefix, "msgstr[" + std::to_string(i) + "]", entry.translations[i], c_format);
    } else {
        write_keyword(out, prefix, "msgstr", entry.translations.empty() ? std::string_view() : std::string_view(entry.translations[0]),
                      c_format);
    }
}

} // namespace

std::string write_po(std::span<const PoEntry> entries)
{
    std::string out;
    // Obsolete entries go last, each group in its own order.
    for (const bool obsolete : {false, true}) {
        for (const PoEntry& entry : entries) {
            if (entry.obsolete != obsolete) continue;
            if (!out.empty()) out += "\n";
            write_entry(out, entry);
        }
    }
    return out;
}

std::vector<std::string> previous_lines(std::string_view keyword, std::string_view text, bool c_format)
{
    constexpr std::string_view prefix = "#| ";
    std::string written;
    write_keyword(written, prefix, keyword, text, c_format);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < written.size()) {
        const std::size_t end = written.find('\n', at);
        lines.push_back(written.substr(at + prefix.size(), end - at - prefix.size()));
        at = end + 1;
    }
    return lines;
}
