#include "platform/process_start.h"

#if !defined(_WIN32) && !defined(__MSDOS__)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Which of descriptors 0 to 2 the program found closed at its start.
bool found_closed[3] = {false, false, false};

} // namespace

bool open_missing_standard_descriptors()
{
#if !defined(_WIN32) && !defined(__MSDOS__)
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        found_closed[descriptor] = true;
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

bool standard_descriptor_was_closed(int descriptor)
{
    return descriptor >= 0 && descriptor <= 2 && found_closed[descriptor];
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
