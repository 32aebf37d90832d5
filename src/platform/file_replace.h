// Writing a file whole or not at all, and the directories that files are
// written into: what kaldrun-po needs to replace a language source or a PO
// file without ever leaving half of one.
#pragma once

#include <string>
#include <string_view>

enum class ReplaceFailure {
    none,
    cannot_create,  // no new file could be made beside the old one
    cannot_write,   // the new file did not take every byte (a full disk)
    cannot_rename,  // the new file could not take the old one's place
};

// Replaces the file at path with bytes: writes them to a new file in the
// same directory, flushes it to the disk, and renames it over path, so that
// path holds either its old bytes or all the new ones, even when the program
// or the machine stops midway. A new file gets the permissions that a file
// created by the program would; a replaced one keeps its own. On any failure
// the new file is removed and path is left as it was. When path is a
// symbolic link (POSIX), the file it points at is replaced and the link
// stays.
ReplaceFailure replace_file(const std::string& path, std::string_view bytes);

// Whether something (a file, a directory, anything) is at path now.
bool path_exists(const std::string& path);

// Whether path is a directory now.
bool is_directory(const std::string& path);

// Makes the directory path unless it is one already. Returns false when it
// is not a directory afterwards.
bool make_directory(const std::string& path);
