// The system's reason for a failed file operation, in the words users know
// from every other program ("No such file or directory", "Is a directory").
// The platform calls hand their errno value back to the caller; the message
// tables word it through system_reason.
#pragma once

// The C library's words for the errno value error, never nullptr; the same
// words on Windows as on Linux for the errors that a file operation meets
// there (see errno_of_windows_error).
const char* system_reason(int error);

#if defined(_WIN32)
// The errno value of a Win32 error code (GetLastError's), for the calls that
// are not the C runtime's and so set no errno: the nearest one, EINVAL when
// none is near.
int errno_of_windows_error(unsigned long code);
#endif
