// PO files, the message catalogues of GNU gettext that translators' editors
// and platforms read and write: a reader of their syntax and a writer that
// lays them out as gettext's own tools do.
//
// The syntax, as far as these tools go:
//   - An entry is a run of comment lines and keyword lines; entries are
//     separated by empty lines (which are optional).
//   - Comments: "# " translator comments, "#." extracted comments, "#:"
//     references, "#," flags (comma-separated), "#|" previous msgctxt/msgid.
//     A "#x" comment of any other kind is read as a translator comment
//     ("x..."), so that nothing a translator wrote is lost.
//   - Keywords, each followed by a C-escaped string in double quotes, which
//     may be continued on the following lines by further strings alone:
//     msgctxt (optional), msgid, msgid_plural (optional), then msgstr, or
//     msgstr[0], msgstr[1], ... after a msgid_plural.
//   - An obsolete entry has every line prefixed with "#~" ("#~ msgid ...").
//   - The entry whose msgid is empty and that has no msgctxt is the header;
//     its msgstr holds "Field: value\n" lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PoEntry {
    std::vector<std::string> translator_comments;  // of "# text" lines: "text"
    std::vector<std::string> extracted_comments;   // of "#. text" lines: "text"
    std::vector<std::string> references;           // of "#: a b" lines: "a", "b" (split at spaces)
    std::vector<std::string> flags;                // of "#, a, b" lines: "a", "b"
    std::vector<std::string> previous;             // of "#| text" (or "#~| text") lines: "text", as written
    std::optional<std::string> context;            // msgctxt, unescaped
    std::string id;                                // msgid, unescaped
    std::optional<std::string> id_plural;          // msgid_plural, unescaped
    std::vector<std::string> translations;         // msgstr, or msgstr[0], msgstr[1], ...
    bool obsolete = false;
    // Lines (from 1) of the entry's keywords, for messages about it.
    std::uint64_t context_line = 0;
    std::uint64_t id_line = 0;
    std::uint64_t translation_line = 0;  // of msgstr, or msgstr[0]

    bool is_header() const { return !context && id.empty() && !obsolete; }
    bool has_flag(std::string_view flag) const;
    friend bool operator==(const PoEntry&, const PoEntry&) = default;
};

struct PoSyntaxError {
    std::uint64_t line = 0;  // from 1
    std::string message;     // what is wrong and how to mend it, without the file and line
};

struct PoFile {
    std::vector<PoEntry> entries;        // in file order, obsolete ones included
    std::optional<PoSyntaxError> error;  // the first syntax error; entries are then incomplete
};

// Reads the entries of a PO file's bytes. Accepts LF and CR LF line ends and
// a leading UTF-8 byte order mark; does not check the encoding of the
// strings (bytes pass through as they are). Never fails otherwise: a syntax
// error ends the reading and is returned with its line.
PoFile read_po(std::string_view bytes);

// The value of a header field ("Language", "Content-Type") of a header
// entry's msgstr, without surrounding spaces; nothing when it is not there.
std::optional<std::string> header_field(std::string_view header, std::string_view field);

// A header entry's msgstr with field set to value: the field's line
// replaced where the header has one, else added at its end.
std::string with_header_field(std::string_view header, std::string_view field, std::string_view value);

// How many lines of a header entry's msgstr give field.
std::size_t count_header_fields(std::string_view header, std::string_view field);

// A header entry's msgstr without field's line.
std::string without_header_field(std::string_view header, std::string_view field);

// Writes entries as a PO file, laid out as gettext's msgcat writes them
// (comments in gettext's order, "fuzzy" first among the flags, references
// joined on lines of up to 79 columns, strings wrapped at 79 columns,
// obsolete entries last as "#~" lines), with LF line ends. The strings must
// be UTF-8; comments must hold no line end. An entry has one translation,
// or one per plural form after a msgid_plural. What read_po gives, write_po
// writes so that it reads back the same (apart from line numbers and that
// order). msgcat itself drops flags it does not know and "fuzzy" from an
// untranslated entry, and merges repeated references: that is left to it.
std::string write_po(std::span<const PoEntry> entries);

// The lines of a "#|" comment that records an entry's previous keyword
// ("msgid") and text, wrapped as gettext wraps them; each is the text after
// "#| ", as PoEntry::previous holds it.
std::vector<std::string> previous_lines(std::string_view keyword, std::string_view text, bool c_format);
