#include "po/po_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool PoEntry::has_flag(std::string_view flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

namespace {

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// text without the spaces, tabs, CRs, form feeds and vertical tabs at its
// two ends.
std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (is_blank(text.front()) || text.front() == '\r' || text.front() == '\f' || text.front() == '\v'))
        text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\f' || text.back() == '\v'))
        text.remove_suffix(1);
    return text;
}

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
// quote, or nothing with error set to a message for the translator.
std::optional<std::string_view> read_quoted(std::string_view text, std::string& out, std::string& error)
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
                error = "octal escape sequence above \\377: a byte is at most \\377";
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
                error = "escape sequence \\x without hexadecimal digits: write \\x41 for 'A', or \\\\x for a backslash and x";
                return std::nullopt;
            }
            out += static_cast<char>(value);
            continue;
        }
        error = "unknown escape sequence \\";
        if (static_cast<unsigned char>(e) >= 0x20 && static_cast<unsigned char>(e) < 0x7F) error += e;
        else error += "(byte " + std::to_string(static_cast<unsigned char>(e)) + ")";
        error += ": write \\\\ for a backslash";
        return std::nullopt;
    }
    error = "string not closed: a \" is missing at the end of the line";
    return std::nullopt;
}

// Reads the quoted strings that make up the rest of a line (text starts
// with '"'), appending their bytes to out: gettext joins several strings on
// one line ("a" "b") as it joins strings on lines of their own. False, with
// error set, when anything else follows a string.
bool read_strings(std::string_view text, std::string& out, std::string& error)
{
    for (;;) {
        const std::optional<std::string_view> after = read_quoted(text, out, error);
        if (!after) return false;
        text = trim_blanks(*after);
        if (text.empty()) return true;
        if (text.front() != '"') {
            error = "text after the closing \": a string must end the line (write \\\" for a quote inside the string)";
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

// Ends the reading with a syntax error at line.
void fail(EntryReader& reader, std::uint64_t line, std::string message)
{
    reader.file.error = PoSyntaxError{line, std::move(message)};
}

// The message for an entry left without its msgstr when something else
// comes.
std::string missing_translation_message(ReadState state)
{
    if (state == ReadState::after_plural) return "msgstr[0] missing after msgid_plural: add msgstr[0] \"\" and msgstr[1] \"\"";
    if (state == ReadState::after_context) return "msgid missing after msgctxt: add msgid \"...\" and msgstr \"\"";
    return "msgstr missing after msgid: add msgstr \"\" after the msgid";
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
        fail(reader, line_number, missing_translation_message(reader.state) + " (a comment cannot come inside an entry)");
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
    std::string error;
    if (!line.empty() && line.front() == '"') {
        if (reader.current_string == nullptr) {
            fail(reader, line_number, "string without keyword: a continued string must follow a msgid, msgstr or msgctxt line");
            return false;
        }
        if (obsolete != reader.entry.obsolete) {
            fail(reader, line_number, obsolete ? "obsolete string (#~) continues a string that is not obsolete: remove the #~ or add it to the whole entry"
                                               : "string continues an obsolete (#~) string: start the line with #~ as well");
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
        fail(reader, line_number,
             "line not understood: expected a comment (#), a keyword (msgctxt, msgid, msgid_plural, msgstr) or a string in quotes");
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
        std::string shown(keyword.substr(0, 40));
        fail(reader, line_number, "unknown keyword " + shown + ": the keywords are msgctxt, msgid, msgid_plural, msgstr and msgstr[N]");
        return false;
    }
    const std::string keyword_text(keyword);

    // Where the keyword may come: msgctxt and msgid may also start the next entry.
    if ((next == ReadState::after_context || next == ReadState::after_id) && entry_is_complete(reader.state)) reader.finish_entry();
    const ReadState now = reader.state;
    std::string order_error;
    switch (next) {
    case ReadState::after_context:
        if (now != ReadState::no_keyword) order_error = now == ReadState::after_context ? "msgctxt repeated: an entry has one msgctxt"
                                                                                        : missing_translation_message(now);
        break;
    case ReadState::after_id:
        if (now != ReadState::no_keyword && now != ReadState::after_context) order_error = missing_translation_message(now);
        break;
    case ReadState::after_plural:
        if (now == ReadState::no_keyword || now == ReadState::after_context) order_error = "msgid_plural without msgid: put msgid \"...\" before it";
        else if (now != ReadState::after_id) order_error = "msgid_plural out of place: it comes once, right after the msgid";
        break;
    case ReadState::after_translation:
        if (now == ReadState::no_keyword || now == ReadState::after_context) order_error = "msgstr without msgid: put msgid \"...\" before it";
        else if (now == ReadState::after_plural) order_error = "msgstr after msgid_plural: write msgstr[0], msgstr[1], ... instead";
        else if (now != ReadState::after_id) order_error = "msgstr repeated: an entry has one msgstr (start a new entry with msgid)";
        break;
    case ReadState::after_plural_translation:
        if (now == ReadState::no_keyword || now == ReadState::after_context) order_error = "keyword " + keyword_text + " without msgid: put msgid and msgid_plural before it";
        else if (now == ReadState::after_id) order_error = "keyword " + keyword_text + " without msgid_plural: add msgid_plural \"...\" after the msgid, or write msgstr";
        else if (now == ReadState::after_translation) order_error = "keyword " + keyword_text + " after msgstr: an entry has either msgstr or msgstr[0], msgstr[1], ...";
        else {
            const std::uint64_t expected = now == ReadState::after_plural ? 0 : reader.entry.translations.size();
            if (plural_index != expected)
                order_error = "msgstr[N] out of order: expected msgstr[" + std::to_string(expected) + "] here, found " + keyword_text;
        }
        break;
    default: break;
    }
    if (!order_error.empty()) {
        fail(reader, line_number, order_error);
        return false;
    }
    if (now != ReadState::no_keyword && obsolete != reader.entry.obsolete) {
        fail(reader, line_number, obsolete ? "obsolete line (#~) inside an entry that is not obsolete: mark the whole entry with #~ or none of it"
                                           : "line without #~ inside an obsolete entry: mark the whole entry with #~ or none of it");
        return false;
    }
    if (string_part.empty() || string_part.front() != '"') {
        fail(reader, line_number, "string missing after " + keyword_text + ": write " + keyword_text + " \"\" for an empty one");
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
        while (!content.empty() && is_blank(content.front())) content.remove_prefix(1);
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
        fail(reader, entry.id_line != 0 ? entry.id_line : entry.context_line, missing_translation_message(reader.state) + " (the file ends here)");
        return std::move(reader.file);
    }
    reader.finish_entry();
    return std::move(reader.file);
}

namespace {

// Calls visit(line, gives_field) for each line of a header entry's msgstr,
// without its LF; gives_field tells whether the line is "field: value".
template <typename Visit>
void for_each_header_line(std::string_view header, std::string_view field, Visit visit)
{
    while (!header.empty()) {
        const std::size_t end = std::min(header.find('\n'), header.size());
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(end < header.size() ? end + 1 : end);
        const std::size_t colon = line.find(':');
        visit(line, colon != std::string_view::npos && trim_blanks(line.substr(0, colon)) == field);
    }
}

} // namespace

std::optional<std::string> header_field(std::string_view header, std::string_view field)
{
    std::optional<std::string> value;
    for_each_header_line(header, field, [&](std::string_view line, bool gives_field) {
        if (gives_field && !value) value = std::string(trim_blanks(line.substr(line.find(':') + 1)));
    });
    return value;
}

std::string with_header_field(std::string_view header, std::string_view field, std::string_view value)
{
    const std::string field_line = std::string(field) + ": " + std::string(value) + "\n";
    std::string result;
    bool replaced = false;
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
        if (gives_field) return;
        result += line;
        result += '\n';
    });
    return result;
}

namespace {

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

constexpr std::size_t line_width = 79;

// Line breaking classes of the Unicode line breaking algorithm, as far as
// the characters written here need them; the rest count as letters.
enum class BreakClass { AL, HL, NU, SP, BA, HY, BB, B2, CL, CP, EX, IS, SY, OP, QU, GL, NS, IN, PR, PO, CM, ZW, WJ };

// Decodes one UTF-8 character at text[at]; an invalid byte comes back as
// itself with length 1, so that any bytes can be laid out.
struct DecodedCharacter {
    char32_t character;
    std::size_t length;
    bool valid;
};

// The character at text[at] (at below text.size()).
DecodedCharacter decode_one(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; value = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; value = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; value = lead & 0x07; minimum = 0x10000; }
    else return {lead, 1, false};
    if (at + length > text.size()) return {lead, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {lead, 1, false};
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {lead, 1, false};
    return {value, length, true};
}

// The line breaking class of character c; letters, and what is not known
// here, are AL. Ambiguous characters (box drawing, ½, ²) are AL, as outside
// East Asian texts.
BreakClass break_class(char32_t c)
{
    if (c < 0x80) {
        if (c < 0x20 || c == 0x7F) return BreakClass::CM;
        if (c >= '0' && c <= '9') return BreakClass::NU;
        switch (c) {
        case ' ': return BreakClass::SP;
        case '!': case '?': return BreakClass::EX;
        case '"': case '\'': return BreakClass::QU;
        case '$': case '+': case '\\': return BreakClass::PR;
        case '%': return BreakClass::PO;
        case '(': case '[': case '{': return BreakClass::OP;
        case ')': case ']': return BreakClass::CP;
        case '}': return BreakClass::CL;
        case ',': case '.': case ':': case ';': return BreakClass::IS;
        case '-': return BreakClass::HY;
        case '/': return BreakClass::SY;
        case '|': return BreakClass::BA;
        default: return BreakClass::AL;
        }
    }
    switch (c) {
    case 0xA0: return BreakClass::GL;
    case 0xA1: case 0xBF: case 0x201A: case 0x201E: return BreakClass::OP;
    case 0xA2: case 0xB0: case 0x2030: case 0x2103: return BreakClass::PO;
    case 0xA3: case 0xA4: case 0xA5: case 0xB1: case 0x20A7: case 0x20AC: case 0x2116: return BreakClass::PR;
    case 0xAB: case 0xBB: case 0x2018: case 0x2019: case 0x201C: case 0x201D: return BreakClass::QU;
    case 0xAD: case 0x05BE: case 0x2013: return BreakClass::BA;
    case 0xB4: return BreakClass::BB;
    case 0x2014: return BreakClass::B2;
    case 0x2024: case 0x2025: case 0x2026: return BreakClass::IN;
    case 0x200B: return BreakClass::ZW;
    case 0x2060: case 0xFEFF: return BreakClass::WJ;
    case 0x203C: return BreakClass::NS;
    default: break;
    }
    if (c >= 0x80 && c < 0xA0) return BreakClass::CM;
    if (c >= 0x0300 && c <= 0x036F) return BreakClass::CM;
    if (c >= 0x0483 && c <= 0x0489) return BreakClass::CM;
    if (c >= 0x0591 && c <= 0x05C7 && c != 0x05C0 && c != 0x05C3 && c != 0x05C6) return BreakClass::CM;
    if ((c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05EF && c <= 0x05F2) || (c >= 0xFB1D && c <= 0xFB4F)) return BreakClass::HL;
    return BreakClass::AL;
}

bool is_letter_class(BreakClass c) { return c == BreakClass::AL || c == BreakClass::HL; }

// Whether a line may break between two characters of classes before and
// after (neither a space); before_before is the class of the character
// before "before" (or SP at the start).
bool break_allowed_between(BreakClass before_before, BreakClass before, BreakClass after)
{
    using B = BreakClass;
    if (before == B::ZW) return true;
    if (before == B::WJ || after == B::WJ || before == B::GL) return false;
    if (after == B::GL && before != B::BA && before != B::HY) return false;
    if (after == B::CL || after == B::CP || after == B::EX || after == B::IS || after == B::SY) return false;
    if (before == B::OP) return false;
    if ((before == B::CL || before == B::CP) && after == B::NS) return false;
    if (before == B::B2 && after == B::B2) return false;
    if (before == B::QU || after == B::QU) return false;
    if (after == B::BA || after == B::HY || after == B::NS || before == B::BB) return false;
    if (before_before == B::HL && (before == B::HY || before == B::BA)) return false;
    if (before == B::SY && after == B::HL) return false;
    if (after == B::IN) return false;
    if ((is_letter_class(before) && after == B::NU) || (before == B::NU && is_letter_class(after))) return false;
    if ((before == B::PR || before == B::PO) && is_letter_class(after)) return false;
    if (is_letter_class(before) && (after == B::PR || after == B::PO)) return false;
    if ((before == B::CL || before == B::CP || before == B::NU) && (after == B::PO || after == B::PR)) return false;
    if ((before == B::PO || before == B::PR) && (after == B::OP || after == B::NU)) return false;
    if ((before == B::HY || before == B::IS || before == B::NU || before == B::SY) && after == B::NU) return false;
    if (is_letter_class(before) && is_letter_class(after)) return false;
    // No rule keeps a letter to a '.', ',' or ':' before it: msgcat breaks there.
    if ((is_letter_class(before) || before == B::NU) && after == B::OP) return false;
    if (before == B::CP && (is_letter_class(after) || after == B::NU)) return false;
    return true;
}

// One character of a string as written: its escaped bytes, its width in
// columns, and its line breaking class.
struct WrittenCharacter {
    std::string text;
    std::size_t width = 1;
    BreakClass break_class = BreakClass::AL;        // as the character before it sees it
    BreakClass class_at_its_end = BreakClass::AL;   // as the character after it sees it
    bool is_newline = false;
    std::size_t source_offset = 0;  // of its first byte in the unescaped string
};

// The escape gettext writes for byte c, or 0 when it is written as itself.
char escape_letter(char c)
{
    switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    case '\\': return '\\';
    case '"': return '"';
    default: return 0;
    }
}

// Columns a character takes, as gettext counts them: none for control
// characters, the soft hyphen and combining marks, two for the wide
// characters of East Asian scripts, one otherwise.
std::size_t character_width(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return 0;
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF ||
        c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || (c >= 0x200B && c <= 0x200F) ||
        (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF)
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

// Splits text into the characters it is written as. An escape sequence is
// one character, two columns wide, never broken, that breaks as its
// backslash on its left and as what follows the backslash on its right; a
// NUL is written as an octal escape, so that it survives a read.
std::vector<WrittenCharacter> written_characters(std::string_view text)
{
    std::vector<WrittenCharacter> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        WrittenCharacter character;
        character.source_offset = at;
        const char byte = text[at];
        if (const char letter = escape_letter(byte); letter != 0) {
            character.text = {'\\', letter};
            character.width = 2;
            character.break_class = BreakClass::PR;
            character.class_at_its_end = letter == '\\' ? BreakClass::PR : letter == '"' ? BreakClass::QU : BreakClass::AL;
            character.is_newline = byte == '\n';
            ++at;
        } else if (byte == '\0') {
            character.text = "\\000";
            character.width = 4;
            character.break_class = BreakClass::PR;
            character.class_at_its_end = BreakClass::NU;
            ++at;
        } else {
            const DecodedCharacter decoded = decode_one(text, at);
            character.text = std::string(text.substr(at, decoded.length));
            if (decoded.valid) {
                character.break_class = break_class(decoded.character);
                character.class_at_its_end = character.break_class;
                character.width = character_width(decoded.character);
            }
            at += decoded.length;
        }
        characters.push_back(std::move(character));
    }
    return characters;
}

// Marks, for a c-format string, the byte offsets inside printf conversions
// ("%-10s", "%%"): a line is not broken there. Conversions after the first
// malformed one are not looked at, as the string is then no format.
std::vector<bool> inside_conversions(std::string_view text)
{
    std::vector<bool> inside(text.size() + 1, false);
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '%') {
            ++at;
            continue;
        }
        const std::size_t start = at++;
        // argument number "N$"
        std::size_t digits_end = at;
        while (digits_end < text.size() && is_digit(text[digits_end])) ++digits_end;
        if (digits_end > at && digits_end < text.size() && text[digits_end] == '$') at = digits_end + 1;
        while (at < text.size() && std::string_view("-+ #0'I").find(text[at]) != std::string_view::npos) ++at;
        const auto skip_number_or_star = [&]() {
            if (at < text.size() && text[at] == '*') {
                ++at;
                std::size_t end = at;
                while (end < text.size() && is_digit(text[end])) ++end;
                if (end > at && end < text.size() && text[end] == '$') at = end + 1;
                return;
            }
            while (at < text.size() && is_digit(text[at])) ++at;
        };
        skip_number_or_star();
        if (at < text.size() && text[at] == '.') {
            ++at;
            skip_number_or_star();
        }
        while (at < text.size() && std::string_view("hlLqjzZt").find(text[at]) != std::string_view::npos) ++at;
        if (at >= text.size() || std::string_view("diouxXeEfFgGaAcspnmCS%").find(text[at]) == std::string_view::npos) break;
        for (std::size_t i = start + 1; i <= at; ++i) inside[i] = true;
        ++at;
    }
    return inside;
}

// For each written character from the second on, whether a line may break
// before it: never inside a protected printf conversion, nor before a line
// end; otherwise as the Unicode line breaking rules say for the classes.
std::vector<bool> break_opportunities(const std::vector<WrittenCharacter>& characters, const std::vector<bool>& protected_offsets)
{
    using B = BreakClass;
    // Combining marks and control characters take the class of what they
    // follow, and are letters after a space or at the start.
    std::vector<B> classes;      // left
    std::vector<B> end_classes;  // right
    for (const WrittenCharacter& character : characters) {
        classes.push_back(character.break_class);
        end_classes.push_back(character.class_at_its_end);
    }
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] != B::CM) continue;
        classes[i] = end_classes[i] = (i == 0 || end_classes[i - 1] == B::SP || end_classes[i - 1] == B::ZW) ? B::AL : end_classes[i - 1];
        // Attached to what it follows, unless that is a space.
        if (i > 0 && end_classes[i - 1] != B::SP && end_classes[i - 1] != B::ZW) classes[i] = B::CM;
    }
    std::vector<bool> allowed(characters.size(), false);
    for (std::size_t i = 1; i < characters.size(); ++i) {
        if (protected_offsets[characters[i].source_offset] || classes[i] == B::CM || characters[i].is_newline) continue;
        const B after = classes[i];
        const B before = end_classes[i - 1];
        if (after == B::SP || after == B::ZW) continue;
        if (before == B::SP) {
            std::size_t k = i - 1;
            while (k > 0 && end_classes[k] == B::SP) --k;
            const B before_spaces = end_classes[k];
            bool allow = true;
            if (before_spaces == B::OP) allow = false;
            else if (before_spaces == B::QU && after == B::OP) allow = false;
            else if ((before_spaces == B::CL || before_spaces == B::CP) && after == B::NS) allow = false;
            else if (before_spaces == B::B2 && after == B::B2) allow = false;
            if (before_spaces == B::ZW) allow = true;
            if (after == B::CL || after == B::CP || after == B::EX || after == B::IS || after == B::SY || after == B::WJ) allow = false;
            // A control character or combining mark after a space starts a
            // new piece whatever stands before the space (as gettext has it).
            if (characters[i].break_class == B::CM) allow = true;
            allowed[i] = allow;
        } else {
            // An escape's own left side is what stands before its right side.
            const B before_before = characters[i - 1].text[0] == '\\' ? classes[i - 1] : i >= 2 ? end_classes[i - 2] : B::SP;
            allowed[i] = break_allowed_between(before_before, before, after);
        }
    }
    return allowed;
}

// Splits a string into the pieces of its lines when its first line starts
// at column start_column: after each "\n" that is not the last character,
// and, where a line would pass the line width, at its last break
// opportunity (a line with none stays longer).
std::vector<std::string> wrap_string(const std::vector<WrittenCharacter>& characters, const std::vector<bool>& allowed,
                                     std::size_t start_column)
{
    std::vector<std::string> lines;
    std::size_t line_start = 0;
    std::size_t column = start_column;
    std::size_t last_break = 0;  // 0: none on this line
    std::size_t column_at_last_break = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > line_start && allowed[i]) {
            last_break = i;
            column_at_last_break = column;
        }
        column += characters[i].width;
        // The closing quote must fit too.
        if (column + 1 > line_width && last_break > line_start) {
            std::string line;
            for (std::size_t k = line_start; k < last_break; ++k) line += characters[k].text;
            lines.push_back(std::move(line));
            column = start_column + (column - column_at_last_break);
            line_start = last_break;
            last_break = 0;
        }
        if (characters[i].is_newline && i + 1 < characters.size()) {
            std::string line;
            for (std::size_t k = line_start; k <= i; ++k) line += characters[k].text;
            lines.push_back(std::move(line));
            line_start = i + 1;
            column = start_column;
            last_break = 0;
        }
    }
    std::string line;
    for (std::size_t k = line_start; k < characters.size(); ++k) line += characters[k].text;
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

// The columns of a comment or keyword: one a character (or invalid byte).
std::size_t text_width(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        at += decode_one(text, at).length;
        ++width;
    }
    return width;
}

// Appends "prefix keyword "text"" to out, wrapped as gettext wraps it: on
// the keyword's line when it needs no break there, else an empty string
// there and the text on lines of its own, each starting with prefix.
void write_keyword(std::string& out, std::string_view prefix, std::string_view keyword, std::string_view text, bool c_format)
{
    const std::vector<WrittenCharacter> characters = written_characters(text);
    const std::vector<bool> protected_offsets = c_format ? inside_conversions(text) : std::vector<bool>(text.size() + 1, false);
    const std::vector<bool> allowed = break_opportunities(characters, protected_offsets);

    const std::size_t keyword_column = text_width(prefix) + text_width(keyword) + 2;
    std::vector<std::string> lines = wrap_string(characters, allowed, keyword_column);
    out += prefix;
    out += keyword;
    if (lines.size() == 1) {
        out += " \"" + lines[0] + "\"\n";
        return;
    }
    // A string of several lines starts with an empty one on the keyword's line.
    out += " \"\"\n";
    lines = wrap_string(characters, allowed, text_width(prefix) + 1);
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
        if (column > 2 && column + 1 + width > line_width) {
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
