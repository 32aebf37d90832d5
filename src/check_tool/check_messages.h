// Every text that kaldrun-check prints, apart from the findings that the
// check module words itself (check_messages.cpp holds them all).
#pragma once

#include "platform/file_handle.h"
#include "platform/file_replace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

extern const char check_usage_line[];
extern const char check_help_text[];
extern const char check_version_line[];

// The tool's name in its usage errors (worded in cli/usage_messages.h).
extern const char check_tool_name[];

// The usage problem of a --format value that names no format (worded after
// the tool's name by usage_problem_text).
std::string unknown_format_problem(std::string_view name);

// Run problems, on standard error, each a whole line.
std::string no_sources_text();
// NLS cannot be listed (not a directory, say), for the reason error: a
// warning, as the sources asked for by name may still be checked.
std::string cannot_list_sources_text(int error);
extern const char out_of_memory_line[];

// The status page of --html: it is not written over a language source
// (path is the page's, source_path the source it is, through a link or
// itself), nor when writing fails (worded by failure; error the errno
// value, 0 for none known).
std::string page_is_source_text(std::string_view path, std::string_view source_path);

// --html FILE names a file that holds something else than a page that
// kaldrun-check wrote (a PO file, a source of another project, any file
// given by mistake): it is left as it is.
std::string not_a_page_text(std::string_view path);

// --html FILE is named as a language source (TANGLOR.XX), which the next
// run would read as one.
std::string page_named_as_source_text(std::string_view path);
std::string cannot_write_page_text(std::string_view path, ReplaceFailure failure, int error);

// The messages of findings about a source's lines (the part after
// "error: " or "warning: ").
std::string malformed_text(std::string_view content);
std::string content_too_long_text();
std::string text_too_long_text(std::size_t text_length);
std::string does_not_fit_text(std::size_t block_length_before, std::size_t record_size);
std::string bom_malformed_text();
std::string bom_too_long_text();
std::string utf8_text();
// A line of UTF-8 in a file that is otherwise in another character set.
std::string utf8_line_text();
// The charset line names no code page kaldrun-po knows.
std::string unknown_code_page_text(std::string_view name);
// A message's byte that the declared code page leaves undefined: worded in
// check/finding_messages.h, which kaldrun-dump --check shares.
// A non-ASCII byte in a message of a source that declares no code page.
std::string no_declared_code_page_text(unsigned char byte);
std::string trailing_space_text(std::uint16_t message_id);
std::string byte_04_text(std::uint16_t message_id, std::size_t offset);
// No file at the source's path; a file in NLS whose name differs from its
// own in case only is named, with what to do.
std::string missing_source_text(const std::string* name_in_other_case, std::string_view path);
// Something at the path that cannot be opened, for the reason error.
std::string cannot_open_text(int error);
// Reading failed after lines_read lines, for the reason error (0: none
// known, a reader that is no file's).
std::string read_error_text(std::uint64_t lines_read, int error);
std::string not_regular_text(FileKind kind);

// The line after a language's findings when more were found than are shown,
// with its line end.
std::string more_findings_text(std::size_t left_out, std::string_view path);

// The line of a language's missing messages (after "warning: ", or
// "error: " with --require-complete): their count, the ranges shown (of
// id_range_list) and how many ranges more there are:
//   147 messages missing: 1.1-1.25, 2.1-2.22
std::string missing_summary_text(std::size_t missing, std::span<const std::string> ranges_shown,
                                 std::size_t more_ranges);

// One missing message, with the place of the reference's text
// ("NLS/TANGLOR.EN:5"):
//   2.1: missing; add a translation of EN's message (NLS/TANGLOR.EN:5)
std::string missing_message_text(std::uint16_t message_id, std::string_view reference_code,
                                 std::string_view reference_place);

// The report's closing parts.
std::string no_reference_text(std::string_view reference_path, const std::string* name_in_other_case);
extern const char summary_header[];
extern const char summary_unreadable_cell[];
extern const char summary_not_compared_cell[];
std::string totals_text(std::size_t errors, std::size_t warnings, std::size_t languages);
