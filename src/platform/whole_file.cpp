#include "platform/whole_file.h"

#include "platform/file_handle.h"
#include "platform/stream.h"

#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Reads stream to its end into bytes, at most size_limit of them.
WholeFileRead read_whole_stream(std::FILE* stream, std::size_t size_limit, std::vector<unsigned char>& bytes)
{
    unsigned char chunk[16384];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, stream);
        if (count > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    return std::ferror(stream) ? WholeFileRead::read_error : WholeFileRead::done;
}

} // namespace

WholeFileRead read_whole_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    errno = 0;
    const Stream file = open_input_file(path);
    if (!file) return errno == ENOENT ? WholeFileRead::missing : WholeFileRead::cannot_open;
    return read_whole_stream(file.get(), size_limit, bytes);
}

WholeFileRead read_whole_standard_input(std::size_t size_limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
#if defined(_WIN32)
    // Text mode would take CR LF for LF and stop at a 0x1A byte.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return read_whole_stream(stdin, size_limit, bytes);
}

WholeFileRead read_whole_regular_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const RegularFile opened = open_regular_file(path);
    if (opened.not_regular) return WholeFileRead::not_regular;
    if (!opened.file) return opened.missing ? WholeFileRead::missing : WholeFileRead::cannot_open;

    unsigned char chunk[16384];
    for (;;) {
        const std::ptrdiff_t count = read_file(opened.file, chunk);
        if (count < 0) return WholeFileRead::read_error;
        if (count == 0) return WholeFileRead::done;
        if (static_cast<std::size_t>(count) > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}
