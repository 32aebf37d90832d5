// Every text that kaldrun-dump prints, apart from the words of the
// comparison findings, which it shares with kaldrun-check
// (check/finding_messages.h), and those that every companion tool words
// alike (cli/usage_messages.h). Problems go to standard error in the
// companion tools' voice (diagnostics/diagnostic_line.h), each a whole line.
#pragma once

#include "catalogue/catalogue_reader.h"

#include <cstddef>
#include <string>
#include <string_view>

// The tool's name in its usage errors and in the lines worded alike.
extern const char dump_tool_name[];
// The usage lines, each with its line end; the help text after them.
extern const char dump_usage_line[];
extern const char dump_help_text[];
extern const char dump_version_line[];
// The name that messages give standard input, read for the FILE "-".
extern const char dump_standard_input_name[];

// Printed on standard error, with exit status 1, when the system refuses
// memory (the listing and the check hold the whole file, and --check the
// findings of its largest language).
inline constexpr char dump_out_of_memory_line[] = "kaldrun-dump: out of memory\n";

// Problems with the file given, on standard error.
std::string dump_cannot_open_line(std::string_view path, int error);
std::string dump_read_error_line(std::string_view path, int error);
std::string dump_too_large_line(std::string_view path, std::size_t size_limit);
std::string dump_damaged_line(std::string_view path, CatalogueKind kind, CatalogueFault fault, std::size_t offset);
std::string dump_no_language_line(std::string_view path, std::string_view code);

// The words of one fault of a catalogue's layout ("bad signature").
const char* catalogue_fault_text(CatalogueFault fault);

// "catalogue file" or "default catalogue file".
const char* kind_name(CatalogueKind kind);

// "" for a count of 1, "s" for any other.
const char* plural(std::size_t count);

// The listing's lines, each with its line end:
//   # catalogue file, 3 languages
//   # FR: block length 1234, 56 messages        (the code written before)
std::string listing_head_line(CatalogueKind kind, std::size_t languages);
std::string listing_language_line(std::size_t block_length, std::size_t messages);

// The text report of --check: its first line without its end, then the code
// of the reference when there is one, then a line end:
//   catalogue file: valid, 3 languages, compared with EN
std::string check_head_text(CatalogueKind kind, std::size_t languages);
extern const char check_compared_with[];
// After a language's code: ": 56 messages" and the line end.
std::string check_language_line(std::size_t messages);
// The labels of a language's lists of identifiers.
extern const char check_repeated_label[];
extern const char check_lacks_label[];
extern const char check_only_here_label[];
