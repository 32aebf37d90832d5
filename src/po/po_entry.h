// An entry of a PO file, the message catalogues of GNU gettext that
// translators' editors and platforms read and write, as the reader
// (po_reader.h) gives it and the writer (po_writer.h) takes it; and the
// fields of the header entry.
#pragma once

#include <cstdint>
#include <optional>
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

// text without the blanks that a PO line may have around its parts (spaces,
// tabs, CRs, form feeds and vertical tabs) at its two ends.
std::string_view trim_blanks(std::string_view text);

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
