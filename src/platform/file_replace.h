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
    not_a_file,     // path is no regular file (a directory, a FIFO, a device) or a link to nothing
};

// Replaces the file at path with bytes: writes them to a new file in the
// same directory (named path + ".new-" and six letters or digits), flushes
// it to the disk, and renames it over path, so that path holds either its
// old bytes or all the new ones, even when the program or the machine stops
// midway. A new file gets the permissions that a file created by the program
// would; a replaced one keeps its own, and (POSIX) its owner and group where
// the system lets the program give them (root can; an ordinary user keeps at
// least the group when a member of it). On any failure the new file is
// removed and path is left as it was. Nothing is written, and not_a_file
// returned, when path (through its links) is there but is no regular file,
// or is a symbolic link to nothing: replacing it would put a file in place
// of a device or a pipe, or of a link to a disk not mounted now. When path is a symbolic link (POSIX),
// the file it points at is replaced and the link stays; a hard link to the
// old file keeps the old bytes.
//
// POSIX: while the new file exists, SIGINT, SIGTERM and SIGHUP remove it
// before they end the program as they would have (a signal that the program
// was started ignoring stays ignored). A SIGKILL or a crash still leaves it,
// which is what the leftover report below is for.
//
// Test seam (POSIX): when the environment variable
// KALDRUN_TEST_SIGNAL_BEFORE_RENAME holds a signal number, the program raises
// that signal once the new file is complete and closed, before the rename,
// so that a test can stop the program inside that window.
//
// On cannot_create, cannot_write and cannot_rename, error (when given)
// receives the errno value of the call that failed (on Windows, that of its
// Win32 error where the call was no C runtime's), for the message that tells
// why.
ReplaceFailure replace_file(const std::string& path, std::string_view bytes, int* error = nullptr);

// Called by replace_file, before it makes its own new file, for each file
// beside the one it replaces whose name has the pattern of its new files:
// leftover_path is that file's path, replaced_path the path of the file it
// was to replace. Nothing can tell a run stopped before its rename from one
// writing right now, so such a file is reported, never removed.
using LeftoverReporter = void (*)(const std::string& leftover_path, const std::string& replaced_path);

// From now on, replace_file reports leftover new files to reporter; with
// none (the default), it does not look for them.
void report_leftover_new_files_with(LeftoverReporter reporter);

// Whether path, through its links, is a regular file or nothing at all
// (what replace_file writes over): not a directory, a FIFO, a device, nor
// a symbolic link to nothing.
bool regular_or_nothing(const std::string& path);

// Whether path is a directory now.
bool is_directory(const std::string& path);

// What make_directory came to.
enum class DirectoryMade {
    made,             // a directory is at path now: made, or there already
    cannot_create,    // nothing in the way, but mkdir failed (a missing parent, no right to write)
    not_a_directory,  // a file, a FIFO, a device, or a link to one, is in the way
    link_to_nothing,  // a symbolic link in the way that leads nowhere
    unresolved,       // a name in the way that cannot be followed (a link loop)
};

// Makes the directory path unless it is one already. A name in the way
// (mkdir's EEXIST) is looked at through its links, so that the failure
// tells why it is no directory. On cannot_create, error (when given)
// receives the errno value of the failed mkdir; on unresolved, that of the
// failed stat (ELOOP for a link loop).
DirectoryMade make_directory(const std::string& path, int* error = nullptr);
