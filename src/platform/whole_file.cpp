#include "platform/whole_file.h"

#include "platform/file_handle.h"
#include "platform/stream.h"

#include <cerrno>
#include <cstdio>

WholeFileRead read_whole_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    errno = 0;
    const Stream file = open_input_file(path);
    if (!file) return errno == ENOENT ? WholeFileRead::missing : WholeFileRead::cannot_open;

    unsigned char chunk[16384];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        if (count > size_limit - bytes.size()) return WholeFileRead::too_large;
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    return std::ferror(file.get()) ? WholeFileRead::read_error : WholeFileRead::done;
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
