#include "po/po_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Drops one space after a comment's marker ("# text" gives "text").
std::string_view comment_text(std::string_view after_marker)
{
    if (!after_marker.empty() && after_marker.front() == ' ') after_marker.remove_prefix(1);
    return after_marker;
}

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// The value of hexadecimal digit c, or -1 when c is none.
int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted, C-escaped string at the start of text (which must start
// with '"') and appends its bytes to out. Returns the text after the closing
// quote, or nothing with error's code (and its values) set.
std::optional<std::string_view> read_quoted(std::string_view text, std::string& out, PoSyntaxError& error)
{
    std::size_t at = 1;  // after the opening quote
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') return text.substr(at + 1);
        if (c != '\\') {
            out += c;
            ++at;
            continue;
        }
        if (at + 1 >= text.size()) break;  // a backslash at the end of the line: the string is not closed
        const char e = text[at + 1];
        at += 2;
        switch (e) {
        case 'n': out += '\n'; continue;
        case 't': out += '\t'; continue;
        case 'r': out += '\r'; continue;
        case 'a': out += '\a'; continue;
        case 'b': out += '\b'; continue;
        case 'f': out += '\f'; continue;
        case 'v': out += '\v'; continue;
        case '\\': out += '\\'; continue;
        case '"': out += '"'; continue;
        case '\'': out += '\''; continue;
        case '?': out += '?'; continue;
        default: break;
        }
        if (is_octal_digit(e)) {
            unsigned value = static_cast<unsigned>(e - '0');
            for (int digits = 1; digits < 3 && at < text.size() && is_octal_digit(text[at]); ++digits, ++at)
                value = value * 8 + static_cast<unsigned>(text[at] - '0');
            if (value > 0xFF) {
                error.what = PoSyntax::octal_escape_above_byte;
                return std::nullopt;
            }
            out += static_cast<char>(value);
            continue;
        }
        if (e == 'x') {
            int value = 0;
            int digits = 0;
            for (; digits < 2 && at < text.size() && hex_digit_value(text[at]) >= 0; ++digits, ++at)
                value = value * 16 + hex_digit_value(text[at]);
            if (digits == 0) {
                error.what = PoSyntax::hex_escape_without_digits;
                return std::nullopt;
            }
            out += static_cast<char>(value);
            continue;
        }
        error.what = PoSyntax::unknown_escape;
        error.byte = static_cast<unsigned char>(e);
        return std::nullopt;
    }
    error.what = PoSyntax::string_not_closed;
    return std::nullopt;
}

// Reads the quoted strings that make up the rest of a line (text starts
// with '"'), appending their bytes to out: gettext joins several strings on
// one line ("a" "b") as it joins strings on lines of their own. False, with
// error's code set, when a string is bad or anything else follows one.
bool read_strings(std::string_view text, std::string& out, PoSyntaxError& error)
{
    for (;;) {
        const std::optional<std::string_view> after = read_quoted(text, out, error);
        if (!after) return false;
        text = trim_blanks(*after);
        if (text.empty()) return true;
        if (text.front() != '"') {
            error.what = PoSyntax::text_after_string;
            return false;
        }
    }
}

// Which string of the entry being read the last keyword started, so that a
// line holding only a string continues it.
enum class ReadState { no_keyword, after_context, after_id, after_plural, after_translation, after_plural_translation };

struct EntryReader {
    PoFile file;
    PoEntry entry;
    ReadState state = ReadState::no_keyword;
    bool entry_has_lines = false;  // comments or keywords seen for the current entry
    std::string* current_string = nullptr;

    void finish_entry()
    {
        if (state != ReadState::no_keyword) file.entries.push_back(std::move(entry));
        entry = PoEntry{};
        state = ReadState::no_keyword;
        entry_has_lines = false;
        current_string = nullptr;
    }
};

// Ends the reading with error at line.
void fail(EntryReader& reader, std::uint64_t line, PoSyntaxError error)
{
    error.line = line;
    reader.file.error = std::move(error);
}

// Ends the reading with the syntax error what at line.
void fail(EntryReader& reader, std::uint64_t line, PoSyntax what)
{
    PoSyntaxError error;
    error.what = what;
    fail(reader, line, std::move(error));
}

// The error of an entry left without its msgid or msgstr when something
// else (cut_by) comes.
PoSyntaxError missing_translation(ReadState state, PoCutBy cut_by)
{
    PoSyntaxError error;
    error.what = state == ReadState::after_plural    ? PoSyntax::plural_msgstr_missing
                 : state == ReadState::after_context ? PoSyntax::msgid_missing
                                                     : PoSyntax::msgstr_missing;
    error.cut_by = cut_by;
    return error;
}

// The error of a plural msgstr keyword (as written) in the wrong place.
PoSyntaxError misplaced_plural_translation(PoSyntax what, std::string_view keyword)
{
    PoSyntaxError error;
    error.what = what;
    error.keyword = keyword;
    return error;
}

// Whether an entry in state has all it needs (a msgstr or msgstr[0]), so
// that a comment or msgid may start the next one.
bool entry_is_complete(ReadState state)
{
    return state == ReadState::after_translation || state == ReadState::after_plural_translation;
}

// Handles a comment line (not obsolete, or "#~|") of the reader's current
// entry. Returns false after an error.
bool read_comment(EntryReader& reader, std::string_view line, std::uint64_t line_number, bool obsolete_previous)
{
    if (entry_is_complete(reader.state)) reader.finish_entry();
    if (reader.state != ReadState::no_keyword) {
        fail(reader, line_number, missing_translation(reader.state, PoCutBy::comment));
        return false;
    }
    reader.entry_has_lines = true;
    PoEntry& entry = reader.entry;
    if (obsolete_previous) {
        entry.previous.emplace_back(comment_text(line));
        return true;
    }
    // line starts with '#'
    const std::string_view rest = line.substr(1);
    const char kind = rest.empty() ? ' ' : rest.front();
    switch (kind) {
    case '.': entry.extracted_comments.emplace_back(comment_text(rest.substr(1))); return true;
    case '|': entry.previous.emplace_back(comment_text(rest.substr(1))); return true;
    case ':': {
        // References are separated by spaces, several on a line or one a line.
        std::string_view references = rest.substr(1);
        while (!references.empty()) {
            const std::size_t start = references.find_first_not_of(" \t\r\f\v");
            if (start == std::string_view::npos) break;
            references.remove_prefix(start);
            const std::size_t end = std::min(references.find_first_of(" \t\r\f\v"), references.size());
            entry.references.emplace_back(references.substr(0, end));
            references.remove_prefix(end);
        }
        return true;
    }
    case ',': {
        std::string_view flags = rest.substr(1);
        while (!flags.empty()) {
            const std::size_t comma = std::min(flags.find(','), flags.size());
            const std::string_view flag = trim_blanks(flags.substr(0, comma));
            if (!flag.empty()) entry.flags.emplace_back(flag);
            flags.remove_prefix(comma < flags.size() ? comma + 1 : comma);
        }
        return true;
    }
    default:
        // "# text", "#" alone, and any "#x" of a kind this reader does not
        // know: a translator's comment, so that nothing written is lost.
        entry.translator_comments.emplace_back(comment_text(rest));
        return true;
    }
}

// Parses "[N]" after msgstr into index; false when it is not digits in
// brackets.
bool read_plural_index(std::string_view text, std::uint64_t& index)
{
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
    const std::string_view digits = text.substr(1, text.size() - 2);
    if (digits.size() > 9) return false;
    index = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Handles a keyword line or a string continuation line (with "#~" already
// removed when obsolete). Returns false after an error.
bool read_keyword_line(EntryReader& reader, std::string_view line, std::uint64_t line_number, bool obsolete)
{
    line = trim_blanks(line);
    PoSyntaxError error;
    if (!line.empty() && line.front() == '"') {
        if (reader.current_string == nullptr) {
            fail(reader, line_number, PoSyntax::string_without_keyword);
            return false;
        }
        if (obsolete != reader.entry.obsolete) {
            fail(reader, line_number,
                 obsolete ? PoSyntax::obsolete_string_continues : PoSyntax::string_continues_obsolete);
            return false;
        }
        if (!read_strings(line, *reader.current_string, error)) {
            fail(reader, line_number, error);
            return false;
        }
        return true;
    }

    const std::size_t keyword_end = std::min(line.find_first_of(" \t\""), line.size());
    const std::string_view keyword = line.substr(0, keyword_end);
    std::string_view string_part = trim_blanks(line.substr(keyword_end));
    if (keyword.empty() || keyword[0] < 'a' || keyword[0] > 'z') {
        fail(reader, line_number, PoSyntax::line_not_understood);
        return false;
    }

    ReadState next;
    std::uint64_t plural_index = 0;
    if (keyword == "msgctxt") next = ReadState::after_context;
    else if (keyword == "msgid") next = ReadState::after_id;
    else if (keyword == "msgid_plural") next = ReadState::after_plural;
    else if (keyword == "msgstr") next = ReadState::after_translation;
    else if (keyword.substr(0, 6) == "msgstr" && read_plural_index(keyword.substr(6), plural_index))
        next = ReadState::after_plural_translation;
    else {
        // Its first bytes are enough to recognise it by.
        error.what = PoSyntax::unknown_keyword;
        error.keyword = keyword.substr(0, 40);
        fail(reader, line_number, std::move(error));
        return false;
    }

    // Where the keyword may come: msgctxt and msgid may also start the next entry.
    if ((next == ReadState::after_context || next == ReadState::after_id) && entry_is_complete(reader.state)) reader.finish_entry();
    const ReadState now = reader.state;
    std::optional<PoSyntaxError> order_error;
    const auto order = [&](PoSyntax what) {
        order_error.emplace();
        order_error->what = what;
    };
    switch (next) {
    case ReadState::after_context:
        if (now == ReadState::after_context) order(PoSyntax::msgctxt_repeated);
        else if (now != ReadState::no_keyword) order_error = missing_translation(now, PoCutBy::keyword);
        break;
    case ReadState::after_id:
        if (now != ReadState::no_keyword && now != ReadState::after_context) order_error = missing_translation(now, PoCutBy::keyword);
        break;
    case ReadState::after_plural:
        if (now == ReadState::no_keyword || now == ReadState::after_context) order(PoSyntax::msgid_plural_without_msgid);
        else if (now != ReadState::after_id) order(PoSyntax::msgid_plural_out_of_place);
        break;
    case ReadState::after_translation:
        if (now == ReadState::no_keyword || now == ReadState::after_context) order(PoSyntax::msgstr_without_msgid);
        else if (now == ReadState::after_plural) order(PoSyntax::msgstr_after_msgid_plural);
        else if (now != ReadState::after_id) order(PoSyntax::msgstr_repeated);
        break;
    case ReadState::after_plural_translation:
        if (now == ReadState::no_keyword || now == ReadState::after_context) {
            order_error = misplaced_plural_translation(PoSyntax::plural_msgstr_without_msgid, keyword);
        } else if (now == ReadState::after_id) {
            order_error = misplaced_plural_translation(PoSyntax::plural_msgstr_without_msgid_plural, keyword);
        } else if (now == ReadState::after_translation) {
            order_error = misplaced_plural_translation(PoSyntax::plural_msgstr_after_msgstr, keyword);
        } else {
            const std::uint64_t expected = now == ReadState::after_plural ? 0 : reader.entry.translations.size();
            if (plural_index != expected) {
                order_error = misplaced_plural_translation(PoSyntax::plural_msgstr_out_of_order, keyword);
                order_error->expected_index = expected;
            }
        }
        break;
    default: break;
    }
    if (order_error) {
        fail(reader, line_number, std::move(*order_error));
        return false;
    }
    if (now != ReadState::no_keyword && obsolete != reader.entry.obsolete) {
        fail(reader, line_number, obsolete ? PoSyntax::obsolete_line_in_entry : PoSyntax::plain_line_in_obsolete_entry);
        return false;
    }
    if (string_part.empty() || string_part.front() != '"') {
        error.what = PoSyntax::string_missing;
        error.keyword = keyword;
        fail(reader, line_number, std::move(error));
        return false;
    }

    PoEntry& entry = reader.entry;
    entry.obsolete = obsolete;
    std::string* target = nullptr;
    switch (next) {
    case ReadState::after_context:
        entry.context.emplace();
        target = &*entry.context;
        entry.context_line = line_number;
        break;
    case ReadState::after_id:
        target = &entry.id;
        entry.id_line = line_number;
        break;
    case ReadState::after_plural:
        entry.id_plural.emplace();
        target = &*entry.id_plural;
        break;
    default:
        if (entry.translations.empty()) entry.translation_line = line_number;
        entry.translations.emplace_back();
        target = &entry.translations.back();
        break;
    }
    reader.state = next;
    reader.entry_has_lines = true;
    reader.current_string = target;
    if (!read_strings(string_part, *target, error)) {
        fail(reader, line_number, error);
        return false;
    }
    return true;
}

} // namespace

PoFile read_po(std::string_view bytes)
{
    EntryReader reader;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::uint64_t line_number = 0;
    while (!bytes.empty()) {
        ++line_number;
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end < bytes.size() ? end + 1 : end);
        // CR LF line ends; a comment keeps no CR at its end either, so that
        // what is written with LF reads back the same.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Comments keep their spaces at the end; keyword lines lose them.
        std::string_view content = line;
        content.remove_prefix(std::min(content.find_first_not_of(" \t"), content.size()));
        bool ok = true;
        if (trim_blanks(content).empty()) continue;
        if (content.substr(0, 2) == "#~") {
            const std::string_view rest = content.substr(2);
            // "#~" alone is an empty line of an obsolete entry, as for msgcat.
            if (trim_blanks(rest).empty()) continue;
            if (!rest.empty() && rest.front() == '|') ok = read_comment(reader, rest.substr(1), line_number, true);
            else {
                ok = read_keyword_line(reader, rest, line_number, true);
            }
        } else if (content.front() == '#') {
            ok = read_comment(reader, content, line_number, false);
        } else {
            ok = read_keyword_line(reader, content, line_number, false);
        }
        if (!ok) return std::move(reader.file);
    }
    if (reader.state != ReadState::no_keyword && !entry_is_complete(reader.state)) {
        const PoEntry& entry = reader.entry;
        fail(reader, entry.id_line != 0 ? entry.id_line : entry.context_line,
             missing_translation(reader.state, PoCutBy::end_of_file));
        return std::move(reader.file);
    }
    reader.finish_entry();
    return std::move(reader.file);
}
