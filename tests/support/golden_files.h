// What the golden-file tests share: a folder per case, files read and
// written as bytes, and the bless mode. With KALDRUN_BLESS=1 in the
// environment a golden test rewrites its expected files from what the tool
// gives instead of comparing: after a deliberate change, bless, then review
// the diff.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The names of the folders directly in directory, sorted: one case each.
std::vector<std::string> case_folder_names(const std::filesystem::path& directory);

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// Every regular file under directory, by its path relative to it (with
// slashes), and its bytes; with links_as_targets, a symbolic link instead
// as "-> " and what it points at, so that a link replaced by a copy of its
// file shows. Nothing for a directory that does not exist; a link that
// cannot be followed (a loop) is passed over, or shown as a link.
std::map<std::string, std::string> files_under(const std::filesystem::path& directory, bool links_as_targets = false);

// Replaces the file's content with bytes; false when that failed.
bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes);

// The words of text, split at white space.
std::vector<std::string> words_of(const std::string& text);

// Whether KALDRUN_BLESS=1 asks the golden tests to rewrite their files.
bool blessing();

// A case folder's name as a test name: every byte but a letter or digit becomes '_'.
std::string test_name_of_case(std::string name);
