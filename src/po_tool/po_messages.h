// Every text that kaldrun-po prints (po_messages.cpp holds them all).
// Problems go to standard error, each a whole line in the companion tools'
// voice (diagnostics/diagnostic_line.h): "kaldrun-po: FILE:LINE: error:
// text", "kaldrun-po: FILE: warning: text", "kaldrun-po: FILE: note: text".
// What was written goes to standard output, a line per file. A text that
// takes an errno value (error) ends its failed operation's words with the
// system's reason for it.
#pragma once

#include "codepage/code_page.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"
#include "po/po_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <span>
#include <string_view>

extern const char po_usage_text[];
extern const char po_help_text[];
extern const char po_version_line[];
extern const char po_out_of_memory_line[];
// The tool's name in its usage errors and in the lines that the companion
// tools word alike (cli/usage_messages.h: a failed write of the results, a
// -C directory that cannot be entered).
extern const char po_tool_name[];

// What is wrong at a PO file's syntax error, and how to mend it, without
// the file and line.
std::string po_syntax_error_text(const PoSyntaxError& error);

// Usage problems of kaldrun-po's own, each worded by cli/usage_messages.h's
// usage_problem_text (the problem, then the line that points to --help).
std::string po_usage_problem(std::string_view problem);
std::string charset_value_problem();
std::string no_command_problem();
std::string no_po_files_problem();
std::string lang_with_several_files_problem();
std::string import_from_standard_input_problem();
std::string export_to_standard_output_problem();

// Where a problem is: "FILE: ", "FILE:LINE: ", "" for no file; a message's
// "ID: " starts the text.
std::string place(std::string_view path, std::uint64_t line = 0);
std::string error_line(std::string_view place, std::string_view text);
std::string warning_line(std::string_view place, std::string_view text);
std::string note_line(std::string_view place, std::string_view text);

// Sources.
// English's source that is not there, for the reason error of its open.
std::string cannot_open_reference_text(int error);
// A file that did not open (opened false) or opened and could not be
// read, for the reason error.
std::string cannot_open_or_read_text(bool opened, int error);
// A source path that finds a directory, a FIFO or a device.
std::string source_not_regular_text();
// A missing source beside a file whose name differs from its own in case only.
std::string source_in_other_case_text(std::string_view path, std::string_view other_name);
std::string malformed_source_line_text();
std::string too_long_source_line_text();
std::string unknown_declared_code_page_text(std::string_view name);
std::string no_code_page_text(unsigned char byte, std::string_view code);
std::string undefined_byte_text(std::string_view id, unsigned char byte, std::string_view code_page);
std::string repeated_in_source_text(std::string_view id, std::uint64_t first_line);

// export.
// Why -o's directory is not there to write into (failure: anything but
// made), error being the errno value that make_directory gave.
std::string cannot_make_directory_text(DirectoryMade failure, int error);
// What a PO file is read for: a file given to import, or the file of a
// language that export brings up to date (or makes).
enum class PoFileUse { imported, exported };
// Why the PO file at a path, read for use, could not be read (directory:
// a directory is at the path).
std::string po_file_unreadable_text(WholeFileRead read, PoFileUse use, bool directory, int error);
// failure is a ReplaceFailure; error the errno value replace_file gave
// (none for not_a_file, where no call failed).
std::string cannot_write_text(int failure, int error);

// A directory that cannot be listed, for the system's reason (the errno
// value error): NLS, where the languages and the sources in other case are
// looked for, and the PO directory, where the PO files are.
std::string cannot_list_po_sources_text(int error);
std::string cannot_list_po_files_text(int error);
// A new file of replaced_path that a run stopped before renaming it left
// beside it (or that another run is writing now), told as a warning about it.
std::string leftover_new_file_text(std::string_view replaced_path);
std::string export_failed_line(std::string_view po_path, std::size_t errors);
// The extracted comment ("#.") of an entry whose English holds printf
// conversions that gettext cannot check, which therefore carries no
// c-format flag: conversions, as written and separated by spaces ("%Fs %u"),
// are what a translation must hold, in this order.
std::string conversions_to_keep_comment(std::string_view conversions);
std::string template_written_line(std::string_view path, std::size_t messages, std::string_view reference_path);
// What an export did to a language's PO file.
struct PoWritten {
    std::size_t translated = 0;
    std::size_t messages = 0;
    std::size_t obsolete = 0;  // entries of messages that EN does not have
    bool new_file = false;
    bool new_language = false;  // no source yet
    std::size_t added = 0;           // messages new in EN
    std::size_t english_changed = 0;  // marked fuzzy
    std::size_t from_source = 0;         // texts the source was edited to
    std::size_t filled_from_source = 0;  // untranslated entries the source has a text for
    std::size_t made_obsolete = 0;       // entries of messages that EN dropped
    std::size_t revived = 0;             // obsolete entries of messages that EN has again
    bool rewritten = false;              // the file's bytes change
    std::size_t kept_from_po = 0;    // edits of the PO file that import is yet to read
};
std::string po_written_line(std::string_view path, const PoWritten& written, std::string_view source_path);
std::string po_language_differs_text(std::string_view by_header, std::string_view code);
std::string unknown_recorded_code_page_text(std::string_view name);
std::string merge_base_of_other_language_text(std::string_view language, std::string_view code, std::string_view path);
std::string merge_base_unreadable_text(std::string_view path, bool opened, int error);
std::string po_older_than_base_text(std::string_view base_path);
std::string merge_base_missing_text(std::string_view base_path);
std::string po_names_two_bases_text(std::string_view base_path);
std::string po_names_no_base_text(std::string_view base_path, std::size_t generations);
std::string cannot_write_generation_text(int failure, int error);
std::string po_without_header_text();
std::string po_laid_out_anew_text();
std::string merge_base_cut_short_text(std::string_view path);
std::string conflict_settled_text(std::string_view id, std::string_view taken_from, std::string_view dropped_from, std::string_view dropped_text);
std::string merge_base_malformed_text(std::string_view path);
std::string cannot_write_base_text(int failure, int error, std::string_view written_path);
std::string conflict_text(std::string_view id, std::string_view source_path, const std::optional<std::string>& source,
                          std::string_view po_path, std::string_view po_text, bool fuzzy, bool has_base);
std::string conflicts_settle_text(std::size_t count, std::string_view source_path, std::string_view po_path,
                                  std::string_view code, bool has_base);
std::string kept_from_source_text(std::string_view ids, std::string_view po_path, std::string_view code);
std::string kept_from_po_text(std::string_view ids, std::string_view po_path);

// import.
std::string po_not_utf8_text(std::string_view charset, std::string_view po_path);
// A PO file given to import that holds no current entry.
std::string po_without_messages_text();
// An existing PO file without messages, which export will not take as all deleted.
std::string po_without_messages_export_text();
// A missing PO file beside one whose name differs from its own in case only.
std::string po_in_other_case_text(std::string_view other_name);
// An entry whose escapes give bytes that are not UTF-8.
std::string po_escape_not_utf8_text();
std::string po_invalid_utf8_text(std::string_view po_path);
std::string unknown_language_text();
std::string language_header_differs_text(std::string_view header_code, std::string_view name_code);
std::string reference_language_po_text(std::string_view reference_path);
std::string language_imported_twice_text(std::string_view code, std::string_view first_po_path);
// A file to write that is, through a link, the language source at
// source_path (English's, source_is_reference); writing_source when it is
// itself a source.
std::string linked_to_source_text(std::string_view source_path, bool writing_source, bool source_is_reference);
// A file to write that is, through a link, another translator's file or one
// the same run writes.
std::string linked_to_written_text(std::string_view written_path);
std::string missing_context_text();
std::string bad_context_text(std::string_view context);
std::string repeated_context_text(std::string_view id, std::uint64_t first_line);
std::string plural_text(std::string_view id);
// The characters of one message (each once, in order) that code_page
// (nullptr: ASCII only) cannot show; unless transliterating, with the
// substitute of each that has one, and --transliterate named.
std::string not_in_code_page_text(std::string_view id, std::span<const char32_t> characters,
                                  const CodePage* code_page, bool transliterating);
// The characters of one message that need a code page, where the source
// declares none.
std::string needs_code_page_text(std::string_view id, std::span<const char32_t> characters,
                                 std::string_view source_path, std::string_view code);
// The characters of one message that --transliterate wrote as their
// substitutes in code_page (nullptr: ASCII only).
std::string transliterated_text(std::string_view id, std::span<const char32_t> characters,
                                const CodePage* code_page);
std::string forbidden_character_text(std::string_view id, char character);
std::string translation_too_long_text(std::string_view id, std::size_t bytes, std::string_view code_page);
// A source's text that holds byte 0x04, which no PO file can carry.
std::string context_separator_in_text_text(std::string_view id);
std::string only_spaces_text(std::string_view id);
std::string comment_byte_lost_text(unsigned char byte, char32_t character, std::string_view from,
                                   std::string_view to, std::string_view code);
std::string trailing_spaces_text(std::string_view id);
std::string not_in_reference_text(std::string_view id);
std::string stale_text(std::string_view id, std::string_view source_path, std::string_view code);
std::string dropped_translations_text(std::size_t count, std::string_view ids, std::string_view source_path,
                                      std::string_view code, bool has_base);
std::string dropped_translations_forced_text(std::size_t count, std::string_view ids);
std::string dropped_not_in_reference_text(std::size_t count, std::string_view ids);
// A line of the old source that gives an identifier again, which an import
// drops only with --force.
std::string repeated_would_drop_text(std::string_view id, std::uint64_t first_line);
std::string repeated_dropped_text(std::string_view id, std::uint64_t first_line);
// The old source's messages that EN does not have, which an import without --force refuses to drop.
std::string only_in_source_text(std::size_t count, std::string_view ids);
std::string import_failed_line(std::string_view po_path, std::size_t errors);
// The line of a source written by import: what it holds, and what it left
// out, each kind with its identifiers ("1.3-1.9, 2.1").
struct LeftOut {
    std::size_t count = 0;
    std::string ids;
};
std::string source_written_line(std::string_view source_path, std::size_t from_po, std::size_t kept, std::string_view po_path,
                                const LeftOut& untranslated, const LeftOut& fuzzy, const LeftOut& stale,
                                std::size_t not_in_reference);
