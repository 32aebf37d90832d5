/*
 * Changes the current directory by a UTF-8 name, through _wchdir on Windows and chdir elsewhere.
 */
#include "platform/current_directory.h"

#include <cerrno>

#if defined(_WIN32)
#include "platform/windows_text.h"

#include <direct.h>
#else
#include <unistd.h>
#endif

int change_directory(const char* utf8_name)
{
    errno = 0;
#if defined(_WIN32)
    const WideName wide(utf8_name);
    if (wide.get() == nullptr) return errno != 0 ? errno : EINVAL;
    if (_wchdir(wide.get()) == 0) return 0;
#else
    if (chdir(utf8_name) == 0) return 0;
#endif
    // Because errno was cleared at the start, a call that failed without setting it still gives
    // EINVAL.
    return errno != 0 ? errno : EINVAL;
}
