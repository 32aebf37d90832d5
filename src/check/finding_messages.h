// The words of the findings that kaldrun-check and kaldrun-dump --check
// share (and of the cut lines that kaldrun-po refuses), so that the tools say
// them alike. The checking code finds a fault and its values; the functions
// here word it, the part after "error: " or "warning: ". An identifier is
// shown as "major.minor", a byte's place counted from 1.
#pragma once

#include "check/language_check.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A message's conversions as written in its text ("%-5s"), in text order.
using WrittenConversions = std::vector<std::string_view>;

// One conversion as written, at offset from its text's start (0).
struct WrittenAt {
    std::string_view written;
    std::size_t offset = 0;
};

// A conversion written with a space right after its '%' ("% f"), and its
// conversion character ('f').
struct SpacedConversion {
    std::string_view written;
    char conversion = 'd';
};

// Where the reference's message is, for a finding in another file:
// the reference's code, path, kind of place and position.
struct ReferencePlace {
    std::string_view code;
    std::string_view path;
    PlaceKind place = PlaceKind::line;
    std::uint64_t position = 0;
};

// A later message of an identifier given `times` times so far, the first at
// first_position (a line or an offset, as place says):
//   2.5: given twice, first at line 12; only the first is used, remove this one
std::string repeated_finding_text(std::uint16_t message_id, std::size_t times, PlaceKind place,
                                  std::uint64_t first_position);

// A message the reference lacks; reference_file is the reference's path when
// it is another file, "" when the reference is in the same file:
//   2.5: not in EN (NLS/TANGLOR.EN); remove it, or add it to EN first
std::string only_here_finding_text(std::uint16_t message_id, std::string_view reference_code,
                                   std::string_view reference_file);

// A reference's message that a language lacks, told at the reference's place:
//   2.5: missing from NLS/TANGLOR.FR; add a translation of this message there
std::string missing_finding_text(std::uint16_t message_id, std::string_view language_name);

// A '%' that starts no conversion, as written, at offset:
//   2.5: "% " at byte 8 starts no conversion; write %% for a percent sign
std::string bad_percent_finding_text(std::uint16_t message_id, WrittenAt bad);

// Positional arguments of a message ("%2$s"), with the advice that fits the
// reference: reference_conversions nullptr when there is no reference
// message, else its conversions (empty: none) and reference_code its code.
std::string positional_finding_text(std::uint16_t message_id, const WrittenConversions& positionals,
                                    std::string_view reference_code, const WrittenConversions* reference_conversions);

// The reference's own %n (one or more), said once on its message.
std::string reference_percent_n_finding_text(std::uint16_t message_id, std::span<const WrittenAt> percent_ns);

// A translation's %n that the reference's message does not vouch for.
std::string percent_n_finding_text(std::uint16_t message_id, WrittenAt percent_n);

// Conversions that differ from the reference message's, each side as
// written or "none", with the hint for each conversion written with a space
// after its '%' that the reference does not write alike:
//   2.5: conversions %s %u here, %u %s in EN (NLS/TANGLOR.EN:12)
//   3.0: conversions % f here, none in EN (NLS/TANGLOR.EN:6); "% f" reads a number: write %% for a percent sign
std::string conversions_finding_text(std::uint16_t message_id, const WrittenConversions& here,
                                     const WrittenConversions& there, const ReferencePlace& reference,
                                     std::span<const SpacedConversion> spaced);

// Where the code page that a text is judged by was named.
enum class CodePageOrigin : std::uint8_t {
    charset_line,    // the source's "# charset:" line
    charset_option,  // kaldrun-dump's --charset
};

// A message's byte that the code page leaves undefined, at offset from the
// text's start (0), told as the byte's place counted from 1, as every finding
// counts the bytes of a text; the code page by its name ("CP857"):
//   1.1: byte 0xD5 at byte 5 is not a character of CP857, the source's declared code page: the program
//   shows no letter for it; write the character in CP857, or correct the charset line
// with "the code page given with --charset" and "or give the texts' code page with --charset" for
// charset_option.
std::string undefined_byte_text(std::uint16_t message_id, unsigned char byte, std::size_t offset,
                                std::string_view code_page, CodePageOrigin origin);

// A catalogue's texts of one language that look like UTF-8 (each byte from
// 0x80 up part of a UTF-8 character): all of them, told once at the first
// such message, or one message among texts in a code page:
//   1.0: this language's texts look like UTF-8 (from this message on): the program shows its texts in a
//   DOS code page, where these bytes show as other characters; compile them from a source in the code page
//   2.4: this text looks like UTF-8, unlike the language's other texts: the program shows its texts in a DOS
//   code page, where these bytes show as other characters; write it in the code page of the others
std::string utf8_language_text(std::uint16_t message_id);
std::string utf8_message_text(std::uint16_t message_id);

// The words for a cut line of a source (check/cut_lines.h), said of the
// line: how many bytes after its stop byte (CR or NUL) are lost, and what
// to do.
std::string cut_line_text(char stop, std::size_t bytes_after);
