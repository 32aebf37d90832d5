#include "platform/whole_file.h"

#include "platform/file_handle.h"
#include "platform/stream.h"

#include <cerrno>
#include <cstdio>

namespace {

// Hands the errno value to a caller that asked for it, and returns outcome.
WholeFileRead failed(WholeFileRead outcome, int system_error, int* error)
{
    if (error != nullptr) *error = system_error;
    return outcome;
}

} // namespace

WholeFileRead read_whole_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes, int* error)
{
    bytes.clear();
    int open_error = 0;
    const Stream file = open_input_file(path, open_error);
    if (!file) return failed(open_error == ENOENT ? WholeFileRead::missing : WholeFileRead::cannot_open, open_error, error);

    unsigned char chunk[16384];
    for (;;) {
        errno = 0;  // fread's failure leaves its reason here; its end does not
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        if (count > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    if (std::ferror(file.get())) return failed(WholeFileRead::read_error, errno != 0 ? errno : EIO, error);
    return WholeFileRead::done;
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
