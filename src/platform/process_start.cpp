#include "platform/process_start.h"

#if !defined(_WIN32) && !defined(__MSDOS__)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

bool open_missing_standard_descriptors()
{
#if !defined(_WIN32) && !defined(__MSDOS__)
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is the one just found closed, as those below
        // it are open by now.
        const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) {
            if (opened >= 0) close(opened);
            return false;
        }
    }
#endif
    return true;
}

void ignore_broken_pipes()
{
#if !defined(_WIN32) && !defined(__MSDOS__)
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

#if !defined(__MSDOS__)
// The start of the DOS build decides it (dos_start.cpp).
StartRefusal start_refusal() { return StartRefusal::none; }
#endif
