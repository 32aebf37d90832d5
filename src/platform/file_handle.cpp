#include "platform/file_handle.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#if defined(_WIN32) || defined(__MSDOS__)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32) || defined(__MSDOS__)

int open_for_reading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }

int create_for_writing(const char* path)
{
    return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int close_descriptor(int descriptor) { return _close(descriptor); }

std::ptrdiff_t read_some(int descriptor, unsigned char* into, std::size_t size)
{
    const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return _read(descriptor, into, count);
}

std::ptrdiff_t write_some(int descriptor, const unsigned char* bytes, std::size_t size)
{
    const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return _write(descriptor, bytes, count);
}

// The path as built, backslashes and all: DOS and Windows take them as they
// are.
int open_source_path(const char* source_path) { return open_for_reading(source_path); }

#else

int open_for_reading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

// The permissions fopen gives a new file, less the umask.
int create_for_writing(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int close_descriptor(int descriptor) { return close(descriptor); }

std::ptrdiff_t read_some(int descriptor, unsigned char* into, std::size_t size)
{
    return read(descriptor, into, size);
}

std::ptrdiff_t write_some(int descriptor, const unsigned char* bytes, std::size_t size)
{
    return write(descriptor, bytes, size);
}

// Every backslash becomes a slash, so the path means here what it means on
// DOS and Windows.
int open_source_path(const char* source_path)
{
    char mapped_path[FILENAME_MAX];
    if (std::strlen(source_path) >= sizeof mapped_path) return -1;
    std::strcpy(mapped_path, source_path);
    for (char* c = mapped_path; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
    return open_for_reading(mapped_path);
}

#endif

} // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0) close_descriptor(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (descriptor_ >= 0) close_descriptor(descriptor_);
}

FileHandle open_source_file(const char* source_path) { return FileHandle(open_source_path(source_path)); }

std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into)
{
    for (;;) {
        const std::ptrdiff_t count = read_some(file.descriptor(), into.data(), into.size());
        if (count >= 0) return count;
        if (errno != EINTR) return -1;
    }
}

FileHandle create_output_file(const char* name) { return FileHandle(create_for_writing(name)); }

namespace {

// Writes bytes whole, one call after another until the file has taken them.
bool write_whole(int descriptor, std::span<const unsigned char> bytes)
{
    while (!bytes.empty()) {
        const std::ptrdiff_t count = write_some(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

bool write_file(const FileHandle& file, std::span<const std::span<const unsigned char>> pieces)
{
#if !defined(_WIN32) && !defined(__MSDOS__)
    // One call for every piece, in the usual case where the file takes all.
    constexpr std::size_t most_pieces = 4;
    if (pieces.size() <= most_pieces) {
        iovec vectors[most_pieces];
        std::size_t total = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            vectors[i].iov_base = const_cast<unsigned char*>(pieces[i].data());
            vectors[i].iov_len = pieces[i].size();
            total += pieces[i].size();
        }
        std::ptrdiff_t written;
        do {
            written = writev(file.descriptor(), vectors, static_cast<int>(pieces.size()));
        } while (written < 0 && errno == EINTR);
        if (written < 0) return false;
        if (static_cast<std::size_t>(written) == total) return true;
        // A short write: the rest, piece by piece.
        auto done = static_cast<std::size_t>(written);
        for (const std::span<const unsigned char> piece : pieces) {
            const std::size_t skip = done < piece.size() ? done : piece.size();
            done -= skip;
            if (!write_whole(file.descriptor(), piece.subspan(skip))) return false;
        }
        return true;
    }
#endif
    for (const std::span<const unsigned char> piece : pieces) {
        if (!write_whole(file.descriptor(), piece)) return false;
    }
    return true;
}

bool close_file(FileHandle& file) { return close_descriptor(file.release()) == 0; }
