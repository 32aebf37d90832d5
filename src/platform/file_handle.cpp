#include "platform/file_handle.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(_WIN32) || defined(__MSDOS__)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif
#if defined(_WIN32)
#include "platform/windows_headers.h"

#include "platform/windows_text.h"
#endif

namespace {

#if defined(_WIN32) || defined(__MSDOS__)

#if defined(_WIN32)
// The names are UTF-8: the wide calls take every name that Windows can hold,
// where the narrow ones would see it through the ANSI code page.
int open_path(const char* path, int flags, int mode)
{
    const WideName wide(path);
    return wide.get() != nullptr ? _wopen(wide.get(), flags, mode) : -1;
}

using PathStatus = struct _stat64;

int status_of_path(const char* path, PathStatus& status)
{
    const WideName wide(path);
    return wide.get() != nullptr ? _wstat64(wide.get(), &status) : -1;
}

int status_of_descriptor(int descriptor, PathStatus& status) { return _fstat64(descriptor, &status); }
#else
int open_path(const char* path, int flags, int mode) { return _open(path, flags, mode); }

using PathStatus = struct _stat;

int status_of_path(const char* path, PathStatus& status) { return _stat(path, &status); }

int status_of_descriptor(int descriptor, PathStatus& status) { return _fstat(descriptor, &status); }
#endif

int open_for_reading(const char* path) { return open_path(path, _O_RDONLY | _O_BINARY, 0); }

int create_for_writing(const char* path)
{
    return open_path(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int open_for_writing_unemptied(const char* path)
{
    return open_path(path, _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool empty_descriptor(int descriptor) { return _chsize(descriptor, 0) == 0; }

#if defined(_WIN32)
// A Windows lock keeps other handles from reading and writing the bytes it
// covers. The byte locked is far past the end of any file, so that the lock
// only orders the writers and a reader of the catalogue is never refused.
OVERLAPPED lock_byte_position()
{
    OVERLAPPED position{};
    position.Offset = 0xFFFFFFFEu;
    position.OffsetHigh = 0x7FFFFFFFu;
    return position;
}

bool lock_exclusively(int descriptor)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    OVERLAPPED position = lock_byte_position();
    return handle != INVALID_HANDLE_VALUE && LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &position);
}

// Windows releases the locks of a closed handle only when it gets round to
// it; the next writer should not wait for that. Unlocking a file that holds
// no lock fails, harmlessly.
int close_descriptor(int descriptor)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    OVERLAPPED position = lock_byte_position();
    if (handle != INVALID_HANDLE_VALUE) UnlockFileEx(handle, 0, 1, 0, &position);
    return _close(descriptor);
}

std::optional<FileIdentity> identity_of_handle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// The identity of what handle (opened for its information alone) finds,
// closing the handle; nothing when it was not opened.
std::optional<FileIdentity> identity_closing(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = identity_of_handle(handle);
    CloseHandle(handle);
    return identity;
}

// No access asked for: only the file's information is read, and a file that
// another program holds open is examined all the same.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<FileIdentity> identity_of_path(const char* path)
{
    const WideName wide(path);
    if (wide.get() == nullptr) return std::nullopt;
    return identity_closing(
        CreateFileW(wide.get(), 0, share_everything, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// kaldrun's source paths hold its language codes as main's argv gives them,
// in the ANSI code page (a code is two bytes of it, upper-cased byte by
// byte, as on DOS): they are opened through that code page, as they always
// were, not taken for UTF-8.
int open_ansi_path_for_reading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }

std::optional<FileIdentity> identity_of_ansi_path(const char* path)
{
    return identity_closing(
        CreateFileA(path, 0, share_everything, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<FileIdentity> identity_of_descriptor(int descriptor)
{
    return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}
#else
// DOS runs one program at a time, and has no links.
bool lock_exclusively(int) { return true; }
int close_descriptor(int descriptor) { return _close(descriptor); }
std::optional<FileIdentity> identity_of_path(const char*) { return std::nullopt; }
int open_ansi_path_for_reading(const char* path) { return open_for_reading(path); }
std::optional<FileIdentity> identity_of_ansi_path(const char*) { return std::nullopt; }
std::optional<FileIdentity> identity_of_descriptor(int) { return std::nullopt; }
#endif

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
int open_source_path(const char* source_path) { return open_ansi_path_for_reading(source_path); }

std::optional<FileIdentity> identity_of_source_path(const char* source_path)
{
    return identity_of_ansi_path(source_path);
}

// DOS and Windows have no FIFO among the files of a directory: an open never
// waits. A directory cannot be opened at all, so a failed open is examined.
RegularFile open_regular_path(const char* path)
{
    PathStatus status;
    FileHandle file(open_for_reading(path));
    if (!file) {
        const int open_error = errno;
        const bool missing = open_error == ENOENT;
        if (status_of_path(path, status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR) {
            return {FileHandle(), FileKind::directory};
        }
        return {FileHandle(), std::nullopt, missing, open_error};
    }
    if (status_of_descriptor(file.descriptor(), status) != 0) return {FileHandle(), std::nullopt, false, errno};
    switch (status.st_mode & _S_IFMT) {
    case _S_IFREG: return {std::move(file), std::nullopt};
    case _S_IFDIR: return {FileHandle(), FileKind::directory};
    case _S_IFCHR: return {FileHandle(), FileKind::character_device};
    default: return {FileHandle(), FileKind::other};
    }
}

RegularFile open_regular_source_path(const char* source_path) { return open_regular_path(source_path); }

#else

int open_for_reading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

// The permissions fopen gives a new file, less the umask.
int create_for_writing(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int open_for_writing_unemptied(const char* path) { return open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666); }

bool lock_exclusively(int descriptor)
{
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Only a regular file is emptied, as open's O_TRUNC does: a device such as
// /dev/null, or a pipe, has no length to cut.
bool empty_descriptor(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) return true;
    while (ftruncate(descriptor, 0) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

int close_descriptor(int descriptor) { return close(descriptor); }

std::optional<FileIdentity> identity_of_status(const struct stat& status)
{
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileIdentity> identity_of_path(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0) return std::nullopt;
    return identity_of_status(status);
}

std::optional<FileIdentity> identity_of_descriptor(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) return std::nullopt;
    return identity_of_status(status);
}

std::ptrdiff_t read_some(int descriptor, unsigned char* into, std::size_t size)
{
    return read(descriptor, into, size);
}

std::ptrdiff_t write_some(int descriptor, const unsigned char* bytes, std::size_t size)
{
    return write(descriptor, bytes, size);
}

// Every backslash becomes a slash, so the path means here what it means on
// DOS and Windows. Returns false when the path is too long to be a file name.
bool map_source_path(const char* source_path, char (&mapped_path)[FILENAME_MAX])
{
    if (std::strlen(source_path) >= sizeof mapped_path) return false;
    std::strcpy(mapped_path, source_path);
    slashes_for_backslashes({mapped_path, std::strlen(mapped_path)});
    return true;
}

int open_source_path(const char* source_path)
{
    char mapped_path[FILENAME_MAX];
    return map_source_path(source_path, mapped_path) ? open_for_reading(mapped_path) : -1;
}

std::optional<FileIdentity> identity_of_source_path(const char* source_path)
{
    char mapped_path[FILENAME_MAX];
    return map_source_path(source_path, mapped_path) ? identity_of_path(mapped_path) : std::nullopt;
}

FileKind kind_of_mode(mode_t mode)
{
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISFIFO(mode)) return FileKind::fifo;
    if (S_ISCHR(mode)) return FileKind::character_device;
    if (S_ISBLK(mode)) return FileKind::block_device;
    if (S_ISSOCK(mode)) return FileKind::socket;
    return FileKind::other;
}

// O_NONBLOCK makes the open of a FIFO return at once instead of waiting for
// a writer; the kind is then read from what was opened, so that nothing
// put in the name's place between a look and the open is read. A socket
// cannot be opened at all: a failed open is examined by name.
RegularFile open_regular_path(const char* path)
{
    struct stat status;
    FileHandle file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        // Only a name that finds nothing, not even a link, is missing: a
        // link to a file that is not there (on a disk not mounted, say)
        // names someone's file all the same.
        const int open_error = errno;
        const bool missing = open_error == ENOENT && lstat(path, &status) != 0 && errno == ENOENT;
        if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
            return {FileHandle(), kind_of_mode(status.st_mode)};
        }
        return {FileHandle(), std::nullopt, missing, open_error};
    }
    if (fstat(file.descriptor(), &status) != 0) return {FileHandle(), std::nullopt, false, errno};
    if (!S_ISREG(status.st_mode)) return {FileHandle(), kind_of_mode(status.st_mode)};
    // A regular file's reads never wait anyway; it reads as any other file.
    const int flags = fcntl(file.descriptor(), F_GETFL);
    if (flags == -1 || fcntl(file.descriptor(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        return {FileHandle(), std::nullopt, false, errno};
    }
    return {std::move(file), std::nullopt};
}

RegularFile open_regular_source_path(const char* source_path)
{
    char mapped_path[FILENAME_MAX];
    if (!map_source_path(source_path, mapped_path)) return {FileHandle(), std::nullopt, false, ENAMETOOLONG};
    return open_regular_path(mapped_path);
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

RegularFile open_regular_source_file(const char* source_path) { return open_regular_source_path(source_path); }

RegularFile open_regular_file(const char* path) { return open_regular_path(path); }

std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into)
{
    for (;;) {
        const std::ptrdiff_t count = read_some(file.descriptor(), into.data(), into.size());
        if (count >= 0) return count;
        if (errno != EINTR) return -1;
    }
}

std::ptrdiff_t read_file(const FileHandle& file, std::span<unsigned char> into, int& error)
{
    const std::ptrdiff_t count = read_file(file, into);
    if (count < 0) error = errno;
    return count;
}

FileHandle create_output_file(const char* name) { return FileHandle(create_for_writing(name)); }

FileHandle open_locked_output_file(const char* name)
{
    FileHandle file(open_for_writing_unemptied(name));
    if (!file || !lock_exclusively(file.descriptor())) return FileHandle();
    return file;
}

bool empty_file(const FileHandle& file) { return empty_descriptor(file.descriptor()); }

std::optional<FileIdentity> identity_of_open_file(const FileHandle& file)
{
    return identity_of_descriptor(file.descriptor());
}

std::optional<FileIdentity> identity_of_file(const char* name) { return identity_of_path(name); }

// Descriptors 1 and 2 on every platform: the C runtime of Windows keeps them
// for the standard streams too (see open_missing_standard_descriptors).
std::optional<FileIdentity> identity_of_standard_stream(StandardStream stream)
{
    return identity_of_descriptor(stream == StandardStream::output ? 1 : 2);
}

std::optional<FileIdentity> identity_of_source_file(const char* source_path)
{
    return identity_of_source_path(source_path);
}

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
