/*
 * Builds the texts kaldrun-check prints, apart from the findings worded in the check module. Fixed
 * strings cover usage, help and version. Run problems come back as whole diagnostic lines, each
 * tagged with check_tool_name through diagnostic_line. Finding messages come back as bare texts
 * for the report writer to place after the level. Numbers are put in with snprintf into fixed
 * local buffers, mostly through formatted. The functions share no state, so they can be called in
 * any order.
 */
#include "check_tool/check_messages.h"

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_text.h"
#include "codepage/code_page.h"
#include "source/source_files.h"
#include "cli/usage_messages.h"
#include "diagnostics/diagnostic_line.h"
#include "source/source_reader.h"

#include <cstdio>

#ifndef KALDRUN_VERSION
#error "KALDRUN_VERSION comes from the project's version in CMakeLists.txt"
#endif

const char check_usage_line[] =
    "usage: kaldrun-check [-C DIR] [--format=text|github|json] [--json] [--verbose]\n"
    "                     [--html FILE] [--strict] [--require-complete] [XX ...]\n";

const char check_help_text[] =
    "\n"
    "Checks the language sources NLS/TANGLOR.XX in the current directory (DIR with\n"
    "-C), as kaldrun would read them, and compares each language with English\n"
    "(NLS/TANGLOR.EN).\n"
    "With no code it checks every NLS/TANGLOR.?? it finds.\n"
    "\n"
    "Errors (kaldrun would refuse the source, or the program would misprint):\n"
    "  malformed, too-long, does-not-fit, unreadable, bom, conversions,\n"
    "  percent-n, bad-percent, positional, charset\n"
    "Warnings: repeated, missing, only-here, utf8, trailing-space, byte-04, charset\n"
    "\n"
    "  --format=FORMAT     text: lines as compilers write them, and a summary (the\n"
    "                      default); github: each finding as a GitHub Actions\n"
    "                      annotation, and the summary; json: one JSON document\n"
    "  --json              the same as --format=json\n"
    "  --html FILE         also write a translation status page to FILE (HTML)\n"
    "  --verbose           one line per missing message, not one line per language\n"
    "  --strict            count warnings as errors, all but missing messages\n"
    "  --require-complete  count missing messages as errors\n"
    "  -C DIR, --directory DIR\n"
    "                      change to DIR first, the directory that holds NLS/\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "Options may follow the codes; -- ends the options.\n"
    "\n"
    "Exit status: 0 no error, 1 errors (or the warnings that --strict or\n"
    "--require-complete count), no source found, a directory that cannot be\n"
    "entered or a failed write of the report, 2 usage error.\n";

// The version is joined to its neighbours by string-literal concatenation, so KALDRUN_VERSION must
// expand to a string literal; the #error above stops the build when it is not defined at all.
const char check_version_line[] = "kaldrun-check " KALDRUN_VERSION "\n";

const char out_of_memory_line[] = "kaldrun-check: out of memory\n";

const char check_tool_name[] = "kaldrun-check";

// Only the problem itself is worded here, with the name quoted by quoted_word; the tool's name and
// the line around it are added by the caller.
std::string unknown_format_problem(std::string_view name)
{
    return "unknown format " + quoted_word(name) + "; the formats are text, github and json";
}

std::string no_sources_text()
{
    return diagnostic_line(check_tool_name, "", DiagnosticLevel::error, "no language source NLS/TANGLOR.?? here");
}

// Worded as a warning, not an error, and attached to the NLS directory's place rather than to a
// source; with_system_reason adds the reason for error.
std::string cannot_list_sources_text(int error)
{
    return diagnostic_line(check_tool_name, diagnostic_place(source_directory_name), DiagnosticLevel::warning,
                           with_system_reason("cannot list the language sources", error));
}

std::string page_is_source_text(std::string_view path, std::string_view source_path)
{
    return diagnostic_line(check_tool_name, diagnostic_place(path), DiagnosticLevel::error,
                           "is the same file as " + std::string(source_path)
                               + " (a link, or the source itself): the page was not written, so that no language "
                                 "source is overwritten; name another file");
}

std::string not_a_page_text(std::string_view path)
{
    return diagnostic_line(check_tool_name, diagnostic_place(path), DiagnosticLevel::error,
                           "holds something else than a status page of kaldrun-check: the page was not written, so "
                           "that the file is left as it is; name another file, or remove this one first");
}

std::string page_named_as_source_text(std::string_view path)
{
    return diagnostic_line(check_tool_name, diagnostic_place(path), DiagnosticLevel::error,
                           "is named as a language source (TANGLOR.XX), which kaldrun and its tools would read as "
                           "one: the page was not written; give it another name (status.html, say)");
}

// The not_a_file case returns at once and leaves error out. Every other case picks a wording and
// appends the system reason for error. ReplaceFailure::none keeps the initial "cannot write the
// page".
std::string cannot_write_page_text(std::string_view path, ReplaceFailure failure, int error)
{
    const char* what = "cannot write the page";
    switch (failure) {
    case ReplaceFailure::not_a_file:
        return diagnostic_line(check_tool_name, diagnostic_place(path), DiagnosticLevel::error,
                               "not a regular file (a directory, a FIFO, a device, or a link to nothing): the page "
                               "was not written");
    case ReplaceFailure::cannot_create: what = "cannot create the page beside it"; break;
    case ReplaceFailure::cannot_write: what = "cannot write the page"; break;
    case ReplaceFailure::cannot_rename: what = "cannot put the page in its place"; break;
    case ReplaceFailure::none: break;
    }
    return diagnostic_line(check_tool_name, diagnostic_place(path), DiagnosticLevel::error,
                           with_system_reason(std::string(what) + "; it was left as it was", error));
}

namespace {

// Both numbers are taken as unsigned long long, so a size_t argument converts and always matches
// %llu, whatever the width of size_t. A format with a single %llu leaves second unread, which
// printf allows. Output longer than 255 bytes is cut off by snprintf.
std::string formatted(const char* format, unsigned long long first, unsigned long long second = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

} // namespace

// Says which part of major.minor:text is wrong, from the content that
// parse_entry refused.
std::string malformed_text(std::string_view content)
{
    // The content must not be empty, as front() is read. The leading-blank test comes first, so "
    // 1.2:x" is blamed on its space, not on its prefix. Without a colon the colon test catches the
    // line. With nothing after the colon, "1.2:" gives "no text after the colon". Otherwise the
    // prefix is blamed: "1.2x:text" has its colon at 4 and reports "1.2x". The prefix is not
    // tested again here; the content is taken as one that parse_entry refused.
    const std::size_t colon = content.find(':');
    if (content.front() == ' ' || content.front() == '\t') {
        return "malformed: the line starts with a space; a message is major.minor:text from the first byte, "
               "a comment starts with #";
    }
    if (colon == std::string_view::npos) return "malformed: no colon; a message is major.minor:text";
    if (colon + 1 == content.size()) return "malformed: no text after the colon";
    return "malformed: \"" + std::string(content.substr(0, colon))
           + "\" before the colon is not major.minor (digits, one point, digits, nothing else)";
}

std::string content_too_long_text()
{
    // max_content_length is passed as the first %llu; second stays 0 and unused.
    return formatted("too long: the line holds more than %llu bytes (its line end and trailing spaces not counted)",
                     max_content_length);
}

std::string text_too_long_text(std::size_t text_length)
{
    return formatted("too long: the text has %llu bytes, at most %llu fit in a message", text_length,
                     max_text_length);
}

std::string does_not_fit_text(std::size_t block_length_before, std::size_t record_size)
{
    // The figure reported is record_size plus end_record_size, so it is the room the message needs
    // together with the block's end. The 65500 in the wording is fixed text, not computed.
    return formatted("does not fit: the messages before this one take %llu bytes of the 65500-byte language block, "
                     "and this one needs %llu more with the end of the block",
                     block_length_before, record_size + end_record_size);
}

std::string bom_malformed_text()
{
    return "the file starts with a UTF-8 byte order mark (bytes EF BB BF), which kaldrun reads as part of "
           "line 1 and so reports line 1 as malformed; save the file without a byte order mark, in the "
           "program's DOS code page";
}

std::string bom_too_long_text()
{
    return "the file starts with a UTF-8 byte order mark (bytes EF BB BF), which kaldrun reads as part of "
           "line 1; save the file without a byte order mark, in the program's DOS code page";
}

std::string utf8_text()
{
    return "the file looks like UTF-8 (from this line on): the program shows its texts in a DOS code page, "
           "where these bytes show as other characters; save the file in the program's code page";
}

std::string utf8_line_text()
{
    return "this line looks like UTF-8, unlike the rest of the file: the program shows its texts in a DOS code "
           "page, where these bytes show as other characters; write the line in the file's code page";
}

std::string unknown_code_page_text(std::string_view name)
{
    std::string list;
    // Names are joined with ", " in the order code_pages() yields them; the first gets no
    // separator because list is still empty.
    for (const CodePage& code_page : code_pages()) list += (list.empty() ? "" : ", ") + code_page_name(code_page);
    return "charset: unknown code page \"" + std::string(name) +
           "\" in the charset line; kaldrun-po cannot convert this source: the code pages are " + list;
}

// "0xD5" for byte 0xD5.
static std::string hex_byte_text(unsigned char byte)
{
    // Eight bytes hold "0x", two hex digits and the terminator with room to spare; %02X keeps one
    // digit wide, so 0x0A prints as "0x0A".
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string no_declared_code_page_text(unsigned char byte)
{
    return "charset: byte " + hex_byte_text(byte) +
           " is not ASCII, and the source declares no code page: add a line \"# charset: CPnnn\" with its DOS "
           "code page (CP850, say) before the first message, so that kaldrun-po can convert its texts";
}

std::string trailing_space_text(std::uint16_t message_id)
{
    return std::string(message_id_text(message_id).chars)
           + ": the text ends in spaces, which kaldrun drops (a text cannot end in a space); end it with "
             "another character if the space matters";
}

std::string byte_04_text(std::uint16_t message_id, std::size_t offset)
{
    // offset counts from 0 and the message counts from 1, so a 0x04 at offset 0 is reported at
    // byte 1.
    return std::string(message_id_text(message_id).chars)
           + formatted(": byte 0x04 at byte %llu cannot be carried by a PO file; kaldrun-po cannot export it: "
                       "gettext reads byte 0x04 as its context separator",
                       offset + 1);
}

std::string missing_source_text(const std::string* name_in_other_case, std::string_view path)
{
    std::string text = "unreadable: the source is missing";
    // A null name_in_other_case means no file in NLS matched even ignoring case, and the text
    // stops at "the source is missing".
    if (name_in_other_case != nullptr) {
        text += "; " + source_directory_path(*name_in_other_case)
                + " differs only in case, and kaldrun will not find it on a case-sensitive file system: rename it "
                + std::string(path);
    }
    return text;
}

std::string cannot_open_text(int error) { return with_system_reason("unreadable: cannot open", error); }

std::string read_error_text(std::uint64_t lines_read, int error)
{
    const std::string what = lines_read == 0 ? std::string("unreadable: cannot read")
                                             : formatted("unreadable: cannot read after line %llu", lines_read);
    const std::string told = error != 0 ? with_system_reason(what, error) : what;
    return told + "; kaldrun cannot compile this source";
}

std::string not_regular_text(FileKind kind)
{
    // FileKind::other, and any kind the switch does not name, keeps "something else".
    const char* what = "something else";
    switch (kind) {
    case FileKind::directory: what = "a directory"; break;
    case FileKind::fifo: what = "a FIFO (named pipe)"; break;
    case FileKind::character_device: what = "a character device"; break;
    case FileKind::block_device: what = "a block device"; break;
    case FileKind::socket: what = "a socket"; break;
    case FileKind::other: break;
    }
    return std::string("unreadable: not a regular file but ") + what
           + ", so it was not read; a language source is a regular file";
}

std::string more_findings_text(std::size_t left_out, std::string_view path)
{
    // Only the count and the fixed words go through the 64-byte buffer, which fits a 20-digit
    // count. The path is appended as a std::string, so a long path is never truncated. The line
    // end is part of the result; the GitHub report strips it before writing a notice.
    char text[64];
    std::snprintf(text, sizeof text, "...and %zu more finding%s in ", left_out, left_out == 1 ? "" : "s");
    return text + std::string(path) + "\n";
}

std::string missing_summary_text(std::size_t missing, std::span<const std::string> ranges_shown,
                                 std::size_t more_ranges)
{
    char count[64];
    // The count is singular only at exactly 1. The ranges shown are joined with ", ", and the tail
    // appears only when more_ranges is nonzero. For example, 147 missing, two ranges shown and 3
    // more gives "147 messages missing: 1.1-1.25, 2.1-2.22, and 3 more ranges (--verbose lists
    // each message)".
    std::snprintf(count, sizeof count, "%zu message%s missing: ", missing, missing == 1 ? "" : "s");
    std::string text = count;
    for (std::size_t i = 0; i < ranges_shown.size(); ++i) {
        if (i != 0) text += ", ";
        text += ranges_shown[i];
    }
    if (more_ranges != 0) {
        char more[96];
        std::snprintf(more, sizeof more, ", and %zu more range%s (--verbose lists each message)", more_ranges,
                      more_ranges == 1 ? "" : "s");
        text += more;
    }
    return text;
}

std::string missing_message_text(std::uint16_t message_id, std::string_view reference_code,
                                 std::string_view reference_place)
{
    // The reference's code and the place of its text are copied in as given, so the line points
    // the translator to the exact reference line.
    return std::string(message_id_text(message_id).chars) + ": missing; add a translation of "
           + std::string(reference_code) + "'s message (" + std::string(reference_place) + ")";
}

std::string no_reference_text(std::string_view reference_path, const std::string* name_in_other_case)
{
    // Unlike the finding messages, this text ends with its own line end, as the report writes it
    // directly with fputs before the summary table.
    std::string text = "No " + std::string(reference_path)
                       + ": each language's lines were checked, but nothing was compared with a reference.";
    if (name_in_other_case != nullptr) {
        text += " (" + source_directory_path(*name_in_other_case) + " differs only in case; kaldrun will not find it on a "
                "case-sensitive file system.)";
    }
    return text + "\n";
}

// The "translated" heading is padded to span three parts the report puts there: the count, the
// percentage and the ten-cell bar. summary_row's widths line up under these headings.
const char summary_header[] =
    "code  messages  translated                 missing  only here  errors  warnings\n";

// These cells fill that same wide column when a language has no percentage. The first is for a
// source that could not be read. The second is for a readable source with nothing to compare
// against.
const char summary_unreadable_cell[] = "(unreadable)";
const char summary_not_compared_cell[] = "(not compared)";

// Each count is made singular on its own, only at exactly 1. For example, 1 error, 0 warnings and
// 3 languages give "1 error, 0 warnings in 3 languages". The 160-byte buffer fits three 20-digit
// counts.
std::string totals_text(std::size_t errors, std::size_t warnings, std::size_t languages)
{
    char text[160];
    std::snprintf(text, sizeof text, "%zu error%s, %zu warning%s in %zu language%s\n", errors,
                  errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s", languages, languages == 1 ? "" : "s");
    return text;
}
