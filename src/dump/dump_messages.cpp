/*
 * Builds kaldrun-dump's fixed texts (usage, help, version) and the strings of its error lines,
 * listing lines and --check report heads. Each error line goes through error_about, which hands
 * the path and the words to diagnostic_line at the error level. The listing and check lines are
 * assembled from kind_name and plural and end in a line end, except check_head_text, whose caller
 * appends check_compared_with, the reference code and the line end. The words for a layout fault
 * come from catalogue_fault_text, the same for both kinds of catalogue.
 */
#include "dump/dump_messages.h"

#include "diagnostics/diagnostic_line.h"

#include <cstdio>

#ifndef KALDRUN_VERSION
#error "KALDRUN_VERSION comes from the project's version in CMakeLists.txt"
#endif

const char dump_tool_name[] = "kaldrun-dump";

// The second line is indented to sit under the options that follow "usage: kaldrun-dump " on the
// first.
const char dump_usage_line[] =
    "usage: kaldrun-dump [-C DIR] [--charset CPnnn] [--lang XX | --check [--json]\n"
    "                    [--strict] [--require-complete]] FILE\n";

// KALDRUN_VERSION must expand to a string literal, since the compiler joins it with the literals
// on either side into one line.
const char dump_version_line[] = "kaldrun-dump " KALDRUN_VERSION "\n";

// The name that messages give standard input, read for the FILE "-".
const char dump_standard_input_name[] = "(standard input)";

// Opens with a line end, so that, printed after dump_usage_line, a blank line parts the usage from
// the help.
const char dump_help_text[] =
    "\n"
    "Reads a catalogue written by kaldrun, checks it whole, and shows what it holds.\n"
    "A file that starts with EN is read as a default catalogue file (DEFAULT.LNG),\n"
    "any other as a catalogue file (tanglor.lng). FILE - reads standard input.\n"
    "\n"
    "  (no option)  list every language: a comment line with its code, block length\n"
    "               and number of messages, then its messages as major.minor:text\n"
    "  --lang XX    write only the messages of language XX, in either case, as a\n"
    "               language source (LF line ends, text bytes unchanged)\n"
    "  --check      count each language's messages, and name the identifiers that\n"
    "               repeat in it, that it lacks and that only it has, compared with\n"
    "               EN (or the first language when there is no EN); then list the\n"
    "               findings, one line each, as FILE:OFFSET: error|warning: ...,\n"
    "               where OFFSET is the message record's byte offset in FILE.\n"
    "               Errors: printf conversions that differ from EN's in number,\n"
    "               order or type; %n; a '%' that starts no conversion (a warning\n"
    "               in EN); with --charset, a byte the code page leaves undefined.\n"
    "               Warnings: repeated, missing and only-here identifiers;\n"
    "               texts that look like UTF-8\n"
    "  --charset CPnnn\n"
    "               the texts are in DOS code page nnn: the listing and --check's\n"
    "               findings show them in UTF-8 (a byte the code page leaves\n"
    "               undefined as \\xNN); --lang starts the source with the line\n"
    "               \"# charset: CPnnn\" and writes the text bytes unchanged.\n"
    "               Without it, --check shows text bytes from 0x80 up as \\xNN\n"
    "  --json       with --check: the report as one JSON document\n"
    "  --strict     with --check: count warnings as errors, all but missing\n"
    "               messages\n"
    "  --require-complete\n"
    "               with --check: count missing messages as errors\n"
    "  -C DIR, --directory DIR\n"
    "               change to DIR first; FILE is then taken from DIR\n"
    "  -h, --help   show this help\n"
    "  -V, --version\n"
    "               show the version\n"
    "\n"
    "A value may also follow its option after \"=\" (--lang=fr, -CDIR); options may\n"
    "follow FILE; -- ends the options.\n"
    "\n"
    "Exit status: 0 valid file (and, with --check, no error found), 1 damaged or\n"
    "unreadable file, no such language, a directory that cannot be entered, a failed\n"
    "write of the results, or an error found by --check (or the warnings that\n"
    "--strict or --require-complete count), 2 usage error. Errors go to standard\n"
    "error.\n";

namespace {

// The same name as dump_tool_name, held as a string_view for diagnostic_line.
constexpr std::string_view tool = "kaldrun-dump";

// Every problem line in this file is built here, so all carry the error level and the place that
// diagnostic_place makes of the path.
std::string error_about(std::string_view path, std::string_view text)
{
    return diagnostic_line(tool, diagnostic_place(path), DiagnosticLevel::error, text);
}

} // namespace

// error is the errno value of the failed open, passed on to with_system_reason together with the
// words.
std::string dump_cannot_open_line(std::string_view path, int error)
{
    return error_about(path, with_system_reason("cannot open", error));
}

std::string dump_read_error_line(std::string_view path, int error)
{
    return error_about(path, with_system_reason("cannot read", error));
}

// With dump_command.h's limit of 64 * 1024 * 1024, the text reads "larger than 67108864 bytes, the
// most that kaldrun-dump reads".
std::string dump_too_large_line(std::string_view path, std::size_t size_limit)
{
    return error_about(path, "larger than " + std::to_string(size_limit) + " bytes, the most that kaldrun-dump reads");
}

// The kind comes first because the fault words are shared by both kinds, e.g. "catalogue file: bad
// signature at offset 0".
std::string dump_damaged_line(std::string_view path, CatalogueKind kind, CatalogueFault fault, std::size_t offset)
{
    return error_about(path, std::string(kind_name(kind)) + ": " + catalogue_fault_text(fault) + " at offset " +
                                 std::to_string(offset));
}

// code is printed as the caller gives it, e.g. "no language fr".
std::string dump_no_language_line(std::string_view path, std::string_view code)
{
    return error_about(path, "no language " + std::string(code));
}

// Each enumerator returns its own words from the switch.
const char* catalogue_fault_text(CatalogueFault fault)
{
    switch (fault) {
    case CatalogueFault::none: return "no fault";
    case CatalogueFault::bad_signature: return "bad signature";
    case CatalogueFault::entry_cut_short: return "catalogue entry cut short";
    case CatalogueFault::bad_language_code: return "language code byte that upper-casing never gives";
    case CatalogueFault::default_entry_not_en: return "default catalogue entry is not EN";
    case CatalogueFault::bytes_after_default_entry: return "bytes after the default catalogue entry";
    case CatalogueFault::block_length_over_65500: return "block length over 65500";
    case CatalogueFault::block_length_under_3: return "block length under 3";
    case CatalogueFault::block_cut_short: return "language block cut short";
    case CatalogueFault::length_byte_below_2: return "length byte below 2";
    case CatalogueFault::record_runs_past_block: return "message record runs past its block";
    case CatalogueFault::text_holds_nul: return "text holds a NUL";
    case CatalogueFault::text_holds_cr: return "text holds a CR";
    case CatalogueFault::text_holds_lf: return "text holds an LF";
    case CatalogueFault::text_ends_in_space: return "text ends in a space";
    case CatalogueFault::terminator_missing: return "text terminator missing";
    case CatalogueFault::end_record_missing: return "end record missing";
    case CatalogueFault::bytes_after_end_record: return "bytes after the end record";
    }
    // Reached only for a value that names no enumerator, such as an integer cast to
    // CatalogueFault.
    return "unknown fault";
}

// Any kind other than catalogue_file is worded as the default catalogue file.
const char* kind_name(CatalogueKind kind)
{
    return kind == CatalogueKind::catalogue_file ? "catalogue file" : "default catalogue file";
}

// Zero takes the plural too: "0 languages", "1 language", "2 languages".
const char* plural(std::size_t count) { return count == 1 ? "" : "s"; }

// E.g. catalogue_file with 3 languages gives "# catalogue file, 3 languages\n".
std::string listing_head_line(CatalogueKind kind, std::size_t languages)
{
    return "# " + std::string(kind_name(kind)) + ", " + std::to_string(languages) + " language" + plural(languages) +
           "\n";
}

// The caller writes "# " and the language code first; 1234 and 56 give ": block length 1234, 56
// messages\n".
std::string listing_language_line(std::size_t block_length, std::size_t messages)
{
    return ": block length " + std::to_string(block_length) + ", " + std::to_string(messages) + " message" +
           plural(messages) + "\n";
}

// No line end here: e.g. "catalogue file: valid, 1 language", to which the caller may add
// check_compared_with and the reference code.
std::string check_head_text(CatalogueKind kind, std::size_t languages)
{
    return std::string(kind_name(kind)) + ": valid, " + std::to_string(languages) + " language" + plural(languages);
}

// Starts with the comma and space so that it follows check_head_text's text directly.
const char check_compared_with[] = ", compared with ";

// E.g. 1 gives ": 1 message\n", written after the language's code.
std::string check_language_line(std::size_t messages)
{
    return ": " + std::to_string(messages) + " message" + plural(messages) + "\n";
}

// Bare words; the caller places them and the identifiers that follow.
const char check_repeated_label[] = "repeated";
const char check_lacks_label[] = "lacks";
const char check_only_here_label[] = "only here";
