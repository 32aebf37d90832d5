// The PO reader: the entries of a PO file's bytes, or its first syntax
// error as a code with its line, for the tool to word.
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

#include "po/po_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What is wrong at the line of a syntax error.
enum class PoSyntax {
    string_not_closed,                   // a string's closing quote is missing
    octal_escape_above_byte,             // \400 to \777
    hex_escape_without_digits,           // \x with no hexadecimal digit after it
    unknown_escape,                      // byte: the byte after the backslash
    text_after_string,                   // something other than a string after a string
    string_without_keyword,              // a string line that no keyword came before
    obsolete_string_continues,           // a "#~" string continues a string that is not obsolete
    string_continues_obsolete,           // a string continues a "#~" string
    line_not_understood,                 // no comment, keyword or string
    unknown_keyword,                     // keyword: its first 40 bytes
    msgid_missing,                       // after msgctxt; cut_by: what came instead
    msgstr_missing,                      // after msgid; cut_by
    plural_msgstr_missing,               // msgstr[0] after msgid_plural; cut_by
    msgctxt_repeated,
    msgid_plural_without_msgid,
    msgid_plural_out_of_place,           // msgid_plural anywhere but right after the msgid
    msgstr_without_msgid,
    msgstr_after_msgid_plural,
    msgstr_repeated,
    plural_msgstr_without_msgid,         // keyword: msgstr[N] as written
    plural_msgstr_without_msgid_plural,  // keyword
    plural_msgstr_after_msgstr,          // keyword
    plural_msgstr_out_of_order,          // keyword, expected_index: the N due there
    obsolete_line_in_entry,              // a "#~" keyword in an entry that is not obsolete
    plain_line_in_obsolete_entry,        // a keyword without "#~" in an obsolete entry
    string_missing,                      // keyword: the keyword that lacks its string
};

// Of a missing msgid or msgstr: what came where it was due.
enum class PoCutBy { keyword, comment, end_of_file };

struct PoSyntaxError {
    std::uint64_t line = 0;  // from 1
    PoSyntax what = PoSyntax::line_not_understood;
    std::string keyword;                // see PoSyntax
    unsigned char byte = 0;             // of unknown_escape
    std::uint64_t expected_index = 0;   // of plural_msgstr_out_of_order
    PoCutBy cut_by = PoCutBy::keyword;  // of msgid_missing, msgstr_missing, plural_msgstr_missing

    friend bool operator==(const PoSyntaxError&, const PoSyntaxError&) = default;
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
