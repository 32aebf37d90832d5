#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include "platform/windows_headers.h"
#endif

namespace {

#if defined(_WIN32)
// msvcrt has no words for the errno values it lacks, and its own words for a
// few it has: these are glibc's, so that a message reads alike everywhere.
const char* words_missing_on_windows(int error)
{
    switch (error) {
#if defined(ELOOP)
    case ELOOP: return "Too many levels of symbolic links";
#endif
    case ENOTEMPTY: return "Directory not empty";
    case ENOSPC: return "No space left on device";
    default: return nullptr;
    }
}
#endif

} // namespace

const char* system_reason(int error)
{
#if defined(_WIN32)
    if (const char* words = words_missing_on_windows(error)) return words;
#endif
    // A value no call gave still reads as a reason, never as nothing.
    const char* const words = std::strerror(error);
    return words != nullptr ? words : "Unknown error";
}

#if defined(_WIN32)
int errno_of_windows_error(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
#if defined(ELOOP)
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
#endif
    default:
        return EINVAL;
    }
}
#endif
