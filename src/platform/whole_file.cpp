#include "platform/whole_file.h"

#include "platform/file_handle.h"
#include "platform/process_start.h"
#include "platform/stream.h"

#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Hands the errno value to a caller that asked for it, and returns outcome.
WholeFileRead failed(WholeFileRead outcome, int system_error, int* error)
{
    if (error != nullptr) *error = system_error;
    return outcome;
}

// Reads stream to its end into bytes, at most size_limit of them; the errno
// of a failed read in *error when error is given.
WholeFileRead read_whole_stream(std::FILE* stream, std::size_t size_limit, std::vector<unsigned char>& bytes,
                                int* error)
{
    unsigned char chunk[16384];
    for (;;) {
        errno = 0;  // fread's failure leaves its reason here; its end does not
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, stream);
        if (count > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    if (std::ferror(stream)) return failed(WholeFileRead::read_error, errno != 0 ? errno : EIO, error);
    return WholeFileRead::done;
}

} // namespace

WholeFileRead read_whole_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes, int* error)
{
    bytes.clear();
    int open_error = 0;
    const Stream file = open_input_file(path, open_error);
    if (!file) return failed(open_error == ENOENT ? WholeFileRead::missing : WholeFileRead::cannot_open, open_error, error);
    return read_whole_stream(file.get(), size_limit, bytes, error);
}

WholeFileRead read_whole_standard_input(std::size_t size_limit, std::vector<unsigned char>& bytes, int* error)
{
    bytes.clear();
    // Standard input closed at the start reads from the null device that
    // stands in for it: no input at all, not an empty one.
    if (standard_descriptor_was_closed(0)) return failed(WholeFileRead::read_error, EBADF, error);
#if defined(_WIN32)
    // Text mode would take CR LF for LF and stop at a 0x1A byte.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return read_whole_stream(stdin, size_limit, bytes, error);
}

WholeFileRead read_whole_regular_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes,
                                      int* error)
{
    bytes.clear();
    const RegularFile opened = open_regular_file(path);
    if (opened.not_regular) return WholeFileRead::not_regular;
    if (!opened.file) {
        return failed(opened.missing ? WholeFileRead::missing : WholeFileRead::cannot_open, opened.error, error);
    }

    unsigned char chunk[16384];
    for (;;) {
        int read_error = 0;
        const std::ptrdiff_t count = read_file(opened.file, chunk, read_error);
        if (count < 0) return failed(WholeFileRead::read_error, read_error, error);
        if (count == 0) return WholeFileRead::done;
        if (static_cast<std::size_t>(count) > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}
