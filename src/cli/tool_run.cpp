#include "cli/tool_run.h"

#include "cli/usage_messages.h"
#include "platform/current_directory.h"
#include "platform/process_start.h"

#include <cerrno>
#include <string>

namespace {

// Flushes out and ends as finish_output says; earlier_error is the errno
// value of a write that failed before (0: none known), the reason told when
// the flush itself has nothing left to fail on.
int finish_after(std::FILE* out, std::FILE* err, std::string_view tool, int status, int earlier_error)
{
    // A stream keeps the bytes that a failed flush could not write, so the
    // last flush usually meets the failure again and gives its errno; a
    // large write that went past the buffer and failed leaves nothing to
    // flush, and then only the caller's errno is known.
    const bool flushed = std::fflush(out) == 0;
    int flush_error = flushed ? earlier_error : errno;
    // Results written to a standard output that was closed at the start went
    // to the null device that stands in for it: none reached the caller.
    const bool lost = out == stdout && standard_descriptor_was_closed(1);
    if (lost) flush_error = EBADF;
    if (flushed && !std::ferror(out) && !lost) return status;
    std::fputs(cannot_write_results_line(tool, flush_error).c_str(), err);
    return 1;
}

} // namespace

bool enter_directories(std::string_view tool, std::span<const std::string_view> directories, std::FILE* err)
{
    for (const std::string_view directory : directories) {
        const std::string name(directory);
        const int failure = change_directory(name.c_str());
        if (failure == 0) continue;
        std::fputs(cannot_enter_directory_line(tool, directory, failure).c_str(), err);
        return false;
    }
    return true;
}

int finish_output(std::FILE* out, std::FILE* err, std::string_view tool, int status)
{
    return finish_after(out, err, tool, status, 0);
}

int write_text_and_finish(std::FILE* out, std::FILE* err, std::string_view tool, std::string_view text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return finish_after(out, err, tool, 0, written ? 0 : errno);
}
