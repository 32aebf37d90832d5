#include "cli/tool_run.h"

#include "cli/usage_messages.h"
#include "platform/current_directory.h"

#include <cstring>
#include <string>

bool enter_directories(std::string_view tool, std::span<const std::string_view> directories, std::FILE* err)
{
    for (const std::string_view directory : directories) {
        const std::string name(directory);
        const int failure = change_directory(name.c_str());
        if (failure == 0) continue;
        const std::string line = std::string(tool) + ": cannot change to directory " + quoted_word(name) + ": " +
                                 std::strerror(failure) + "\n";
        std::fputs(line.c_str(), err);
        return false;
    }
    return true;
}

int finish_output(std::FILE* out, std::FILE* err, const char* cannot_write_line, int status)
{
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fputs(cannot_write_line, err);
        return 1;
    }
    return status;
}

int write_text_and_finish(std::FILE* out, std::FILE* err, const char* cannot_write_line, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    return finish_output(out, err, cannot_write_line, 0);
}
