#include "platform/whole_file.h"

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
