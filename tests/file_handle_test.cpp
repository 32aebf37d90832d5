#include "platform/file_handle.h"

#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// Writes two 8-byte pieces to path in a child process whose files may grow
// to size_limit bytes at most, so that the system takes part of the write
// and refuses the rest. Returns the child's exit status: 0 when write_file
// reported success, 3 when it reported a failure.
int write_with_size_limit(const std::string& path, rlim_t size_limit)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with EFBIG
        const rlimit limit{size_limit, size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        const FileHandle file = create_output_file(path.c_str());
        if (!file) _exit(2);
        const unsigned char first[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
        const unsigned char second[] = {'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
        const std::span<const unsigned char> pieces[] = {first, second};
        _exit(write_file(file, pieces) ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WriteFile, PartOfAWriteTakenIsAFailure)
{
    ScratchDirectory scratch;
    const std::string path = (scratch.path() / "out").string();

    EXPECT_EQ(write_with_size_limit(path, 16), 0);
    EXPECT_EQ(scratch.read_file("out"), "abcdefghijklmnop");

    // The file takes 10 of the 16 bytes: the first piece and part of the second.
    EXPECT_EQ(write_with_size_limit(path, 10), 3);
    EXPECT_EQ(scratch.read_file("out"), "abcdefghij");

    // It takes part of the first piece only.
    EXPECT_EQ(write_with_size_limit(path, 5), 3);
    EXPECT_EQ(scratch.read_file("out"), "abcde");
}

} // namespace
