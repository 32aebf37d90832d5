// Unbuffered files, read and written with the operating system's own calls:
// the source reader keeps its own buffer, and the catalogue writer hands over
// each entry whole, so stdio's buffers would only add a copy and a lock.
//
// Names are UTF-8, as the tools have them; on Windows each is converted to
// UTF-16 for the wide call, so that a name in any script opens. A name that
// is not UTF-8 opens nothing there. The one exception is kaldrun's source
// path (open_source_file, identity_of_source_file): see there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// An open file, or none when the open failed. Closed exactly once, when the
// handle is destroyed or close_file is called.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
    FileHandle(FileHandle&& other) noexcept : descriptor_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    explicit operator bool() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    int release()
    {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_ = -1;
};

// Turns every backslash of path into a slash: a source path as built, with
// DOS's separator, as a POSIX system names the same file. The one place of
// that mapping, for the opening of sources here and for the tools that show
// a source's path with slashes.
inline void slashes_for_backslashes(std::span<char> path)
{
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
}

// Opens a language source path, as built with its backslashes, for reading
// in binary mode. Returns no file when it cannot be opened. kaldrun's: its
// codes come from main's argv, which on Windows is in the ANSI code page, so
// there the path is opened through that code page, not as UTF-8.
FileHandle open_source_file(const char* source_path);

// What a name finds that is not a regular file.
enum class FileKind : std::uint8_t { directory, fifo, character_device, block_device, socket, other };

// A file opened only when it is a regular file.
struct RegularFile {
    FileHandle file;                      // open when the name finds a regular file
    std::optional<FileKind> not_regular;  // what the name finds instead, if anything
    bool missing = false;                 // nothing at all has the name (not even a link to nothing)
    int error = 0;                        // without a file or a kind: the errno value of the failed call
};

// Opens a language source path, as built with its backslashes but in UTF-8
// (kaldrun-check's), when it finds a regular file (symbolic links
// followed), and never waits: a FIFO, which a
// reader's open would wait in until a writer came, is opened without
// waiting, examined and closed. Returns the open file; or no file and the
// kind of what the name finds when that is something other than a regular
// file; or neither when nothing can be opened or examined there (missing
// when there is nothing of that name: a link to nothing is something).
RegularFile open_regular_source_file(const char* source_path);

// The same for a path taken as it is (a PO file's, say).
RegularFile open_regular_file(const char* path);

// Reads at most into.size() bytes, taking what one read returns (a pipe or a
// terminal may give fewer than asked long before their end). Returns the
// count, 0 at the end of the file, or -1 on a read error. A read interrupted
// by a signal is retried.
std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into);

// The same, and on a read error (-1) error holds the errno value of the
// failed read; for the tools that tell why.
std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into, int& error);

// Opens name for writing in binary mode, creating it or emptying it, as
// fopen's "wb" does. Returns no file when it cannot be created.
FileHandle create_output_file(const char* name);

// Opens name for writing in binary mode, creating it when it is missing but
// leaving its bytes as they are, and waits until no other process holds the
// file's lock, then takes it. Two programs that write the same file this way,
// emptying it only once they hold the lock, write it one after the other,
// never both at once. The lock is given up when the file is closed. Returns
// no file when it cannot be opened or locked.
//
// The lock is advisory: flock on POSIX; on Windows, a lock on one byte far
// past any content, so that readers of the file are never refused.
FileHandle open_locked_output_file(const char* name);

// Empties an open file. Returns false when it could not be emptied.
bool empty_file(const FileHandle& file);

// Writes the pieces one after the other, whole: in one call where the
// platform has one for several pieces (writev on POSIX), otherwise one call a
// piece. Returns false when the file did not take every byte (a full disk,
// say); part of the pieces may then have been written.
bool write_file(const FileHandle& file, std::span<const std::span<const unsigned char>> pieces);

// Where a file lives: two names with the same identity are one file (hard
// links, or a symbolic link and what it points to). The device and inode
// number on POSIX; the volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file that name, or a language source path as
// built with its backslashes, finds now (symbolic links followed). Nothing
// when there is no such file, it cannot be examined, or it is no regular file:
// a device such as /dev/null, a pipe or a directory holds no bytes that
// writing through another name could destroy. Always nothing on DOS.
// identity_of_source_file takes the path as open_source_file does (in the
// ANSI code page on Windows).
std::optional<FileIdentity> identity_of_file(const char* name);
std::optional<FileIdentity> identity_of_source_file(const char* source_path);
std::optional<FileIdentity> identity_of_open_file(const FileHandle& file);

enum class StandardStream { output, error };

// The identity of the regular file that the program's standard output or
// error writes to, as identity_of_file gives it. Nothing when the stream is
// a terminal, a pipe, a device or closed, or cannot be examined.
std::optional<FileIdentity> identity_of_standard_stream(StandardStream stream);

// Closes the file now. Returns false when the close reported a failure.
bool close_file(FileHandle& file);
