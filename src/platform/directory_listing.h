// The names in a directory, and source paths as this platform opens them:
// what kaldrun-check needs from the operating system beyond reading files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names of the entries of directory (not "." and ".."), in no particular
// order. Returns nothing when the directory cannot be opened or read, and
// then sets error (when given) to the errno value of the failed call.
std::optional<std::vector<std::string>> list_directory(const char* directory, int* error = nullptr);

// The entry of names that is wanted in other case (ASCII letters compared
// without case), not wanted itself: the file that a case-sensitive file
// system does not find by the name wanted. nullptr when there is none.
const std::string* name_in_other_case(const std::vector<std::string>& names, std::string_view wanted);

// A source path as built, "NLS\TANGLOR.XX", written as this platform opens it:
// with slashes where the separator is a slash, unchanged on DOS and Windows.
std::string native_source_path(const char* source_path);
