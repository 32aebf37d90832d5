// Unbuffered files, read and written with the operating system's own calls:
// the source reader keeps its own buffer, and the catalogue writer hands over
// each entry whole, so stdio's buffers would only add a copy and a lock.
#pragma once

#include <cstddef>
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

// Opens a language source path, as built with its backslashes, for reading
// in binary mode. Returns no file when it cannot be opened.
FileHandle open_source_file(const char* source_path);

// Reads at most into.size() bytes, taking what one read returns (a pipe or a
// terminal may give fewer than asked long before their end). Returns the
// count, 0 at the end of the file, or -1 on a read error. A read interrupted
// by a signal is retried.
std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into);

// Opens name for writing in binary mode, creating it or emptying it, as
// fopen's "wb" does. Returns no file when it cannot be created.
FileHandle create_output_file(const char* name);

// Writes the pieces one after the other, whole: in one call where the
// platform has one for several pieces (writev on POSIX), otherwise one call a
// piece. Returns false when the file did not take every byte (a full disk,
// say); part of the pieces may then have been written.
bool write_file(const FileHandle& file, std::span<const std::span<const unsigned char>> pieces);

// Closes the file now. Returns false when the close reported a failure.
bool close_file(FileHandle& file);
