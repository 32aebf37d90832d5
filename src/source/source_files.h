// Where the language sources are and what they are called: the one home of
// the path rule "NLS\TANGLOR.XX" that every tool follows. kaldrun opens the
// path as built, with its DOS separator; the companion tools name sources
// with a slash, as they are shown in messages and PO references.
#pragma once

#include "catalogue/catalogue_format.h"
#include "catalogue/language_code.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The directory of the sources, relative to the current directory.
inline constexpr char source_directory_name[] = "NLS";

// What every source's name starts with, before its two-byte code.
inline constexpr std::string_view source_name_prefix = "TANGLOR.";

// The separator of a source path as built: DOS's, which kaldrun's users write
// and see. Where a source is opened, the platform maps it (file_handle.h).
inline constexpr char source_path_separator = '\\';

// The path of a language's source, "NLS\TANGLOR.XX" with the code in place
// of XX, NUL-terminated, as kaldrun opens it and every message of kaldrun
// shows it: with its backslash on every platform. Allocates nothing, so that
// kaldrun can use it.
struct SourcePath {
    char text[sizeof source_directory_name + source_name_prefix.size() + language_code_length + 1];
};
inline SourcePath source_path_of(LanguageCode code)
{
    SourcePath path{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof source_directory_name; ++i) path.text[at++] = source_directory_name[i];
    path.text[at++] = source_path_separator;
    for (const char c : source_name_prefix) path.text[at++] = c;
    path.text[at++] = static_cast<char>(code.byte(0));
    path.text[at++] = static_cast<char>(code.byte(1));
    path.text[at] = '\0';
    return path;
}

// A language's source name, "TANGLOR.FR", as it is found in the directory.
std::string source_name_of(LanguageCode code);

// The path of the file called name in the source directory, with a slash:
// "NLS/" followed by name, as the companion tools show it.
std::string source_directory_path(std::string_view name);

// source_path_of(code) with a slash for its separator: "NLS/TANGLOR.FR", as
// kaldrun-po names a source on every platform.
std::string source_path_with_slash(LanguageCode code);

// Whether a and b are equal with ASCII letters compared in either case, as a
// case-insensitive file system compares names; other bytes as they are.
bool same_but_case(std::string_view a, std::string_view b);

// Whether name has a source's form: the prefix, in any case, and two bytes
// (which need not make a code; a backup "TANGLOR.FR.bak" has no such form).
bool has_source_name_form(std::string_view name);

// The code of a file name of the form TANGLOR.XX, in any case, or nothing.
std::optional<LanguageCode> code_of_source_name(const std::string& name);
