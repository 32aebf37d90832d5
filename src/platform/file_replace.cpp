#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

// A new file beside path, created exclusively, so that two runs never share
// one. Returns its descriptor and sets temporary_path, or -1.
int create_temporary_beside(const std::string& path, std::string& temporary_path)
{
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        temporary_path = path + ".new" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        const int descriptor =
            _open(temporary_path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

bool write_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned piece = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<unsigned>(bytes.size());
        const int written = _write(descriptor, bytes.data(), piece);
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool flush_to_disk(int descriptor) { return _commit(descriptor) == 0; }

bool close_descriptor(int descriptor) { return _close(descriptor) == 0; }

// Windows' rename refuses an existing target; MoveFileEx replaces it.
bool rename_over(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void keep_permissions_of(const std::string&, int) {}

std::string file_behind(const std::string& path) { return path; }

#else

int create_temporary_beside(const std::string& path, std::string& temporary_path)
{
    std::string name = path + ".new-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor >= 0) temporary_path = name;
    return descriptor;
}

bool write_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool flush_to_disk(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

bool close_descriptor(int descriptor) { return close(descriptor) == 0; }

bool rename_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

// mkstemp makes a file that only its owner may read: the file it replaces
// keeps its permissions, and a new file gets what the umask allows.
void keep_permissions_of(const std::string& path, int descriptor)
{
    struct stat old_file {};
    if (stat(path.c_str(), &old_file) == 0) {
        fchmod(descriptor, old_file.st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

// The file that path names, through its symbolic links: renaming over a
// link would replace the link with a file of its own and leave the file it
// points at as it was. A path that names no file yet is itself.
std::string file_behind(const std::string& path)
{
    char* const resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

#endif

} // namespace

ReplaceFailure replace_file(const std::string& given_path, std::string_view bytes)
{
    const std::string path = file_behind(given_path);
    std::string temporary_path;
    const int descriptor = create_temporary_beside(path, temporary_path);
    if (descriptor < 0) return ReplaceFailure::cannot_create;
    keep_permissions_of(path, descriptor);
    const bool written = write_all(descriptor, bytes) && flush_to_disk(descriptor);
    const bool closed = close_descriptor(descriptor);
    if (!written || !closed) {
        std::remove(temporary_path.c_str());
        return ReplaceFailure::cannot_write;
    }
    if (!rename_over(temporary_path, path)) {
        std::remove(temporary_path.c_str());
        return ReplaceFailure::cannot_rename;
    }
    return ReplaceFailure::none;
}

bool path_exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

bool is_directory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR;
}

bool make_directory(const std::string& path)
{
#if defined(_WIN32)
    const int made = _mkdir(path.c_str());
#else
    const int made = mkdir(path.c_str(), 0777);
#endif
    return made == 0 || is_directory(path);
}
