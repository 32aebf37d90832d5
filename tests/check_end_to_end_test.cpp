// kaldrun-check run in scratch directories on what its golden cases
// (tests/cases/check) cannot hold: the example project, standard output full
// or closed, a memory limit, and sources that are no regular files.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The example project that the README walks through has nothing to mend.
TEST(CheckExample, IsClean)
{
    ScratchDirectory scratch;
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {"--strict"}, scratch.path());
    EXPECT_EQ(check.exit_status, 0) << check.standard_output;
    EXPECT_NE(check.standard_output.find("0 errors, 0 warnings in 3 languages"), std::string::npos)
        << check.standard_output;
}

// A report that cannot be written is a failed run, not a clean one.
TEST(CheckOutput, FullDiskIsAFailure)
{
    ScratchDirectory scratch;
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    for (const char* form : {"--strict", "--json"}) {
        const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {form}, scratch.path(), "/dev/full");
        EXPECT_EQ(check.exit_status, 1) << form;
        EXPECT_EQ(check.standard_error, "kaldrun-check: error: cannot write the results: No space left on device\n") << form;
    }
}

// With standard output closed, the first source opened would be given its
// number, and the report would go to that file, read-only, and fail: the
// closed descriptor is opened on the null device first, so no source is
// touched, and the report that went nowhere fails the run.
TEST(CheckOutput, ClosedStandardOutputIsAFailure)
{
    ScratchDirectory scratch;
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {}, scratch.path(), {}, 0, {1});
    EXPECT_EQ(check.standard_error, "kaldrun-check: error: cannot write the results: Bad file descriptor\n");
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR"), read_file_bytes(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS" / "TANGLOR.FR"));
}

// RLIMIT_AS cannot bound a program under AddressSanitizer, which reserves
// terabytes of address space at start: there the test is not built.
#ifndef KALDRUN_TESTS_UNDER_ADDRESS_SANITIZER
// The memory of a run grows with the distinct identifiers of EN, whose first
// texts are the reference, and not with the lines: every one of the 65536
// identifiers with a 100-byte text needs some 20 MiB, where the example
// project runs in 6.
TEST(CheckOutput, RefusedMemoryIsAFailureWithAMessage)
{
    ScratchDirectory scratch;
    std::string source;
    for (int id = 0; id < 65536; ++id) {
        source += std::to_string(id >> 8) + "." + std::to_string(id & 0xFF) + ":" + std::string(100, 'x') + "\r\n";
    }
    scratch.write_file("NLS/TANGLOR.EN", source);
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {}, scratch.path(), "/dev/null", 12u * 1024 * 1024);
    EXPECT_EQ(check.standard_error, "kaldrun-check: out of memory\n");
    EXPECT_EQ(check.exit_status, 1) << "(-1: killed by a signal, as by an uncaught std::bad_alloc)";
}
#endif

// Frees a reader stuck on the FIFO at path, so that a run that waits there
// fails its test instead of hanging it: once a deadline far beyond any
// normal run has passed before run_ended, it opens the FIFO for writing
// (which ends a reader's wait in open) and closes it (which ends a wait in
// read), until the run ends. Records whether it had to.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path) : thread_([this, path] { watch(path); }) {}
    ~FifoWatchdog() { run_ended(); }

    // Returns whether the deadline passed before the run ended.
    bool run_ended()
    {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        ended_changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    void watch(const std::string& path)
    {
        std::unique_lock lock(mutex_);
        if (ended_changed_.wait_for(lock, std::chrono::seconds(30), [this] { return ended_; })) return;
        fired_ = true;
        while (!ended_) {
            lock.unlock();
            const int pipe = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (pipe >= 0) close(pipe);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// A source that is no regular file is reported as such, and none makes the
// run wait: a FIFO, a directory, a socket (which cannot even be opened) and
// a device reached through a symbolic link.
TEST(CheckSources, NotRegularFilesAreReportedWithoutWaiting)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", "1.0:a\n");
    const fs::path nls = scratch.path() / "NLS";
    ASSERT_EQ(mkfifo((nls / "TANGLOR.FR").c_str(), 0600), 0);
    fs::create_directory(nls / "TANGLOR.DE");
    fs::create_symlink("/dev/null", nls / "TANGLOR.NL");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (nls / "TANGLOR.IT").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bound, 0);
    ASSERT_EQ(bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    FifoWatchdog watchdog((nls / "TANGLOR.FR").string());
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {}, scratch.path());
    EXPECT_FALSE(watchdog.run_ended()) << "kaldrun-check waited on the FIFO";
    close(bound);

    const std::string not_read = ", so it was not read; a language source is a regular file\n";
    EXPECT_EQ(check.standard_output,
              "NLS/TANGLOR.DE: error: unreadable: not a regular file but a directory" + not_read
                  + "NLS/TANGLOR.FR: error: unreadable: not a regular file but a FIFO (named pipe)" + not_read
                  + "NLS/TANGLOR.IT: error: unreadable: not a regular file but a socket" + not_read
                  + "NLS/TANGLOR.NL: error: unreadable: not a regular file but a character device" + not_read
                  + "\n"
                    "code  messages  translated                 missing  only here  errors  warnings\n"
                    "EN           1      1 100.0% [##########]        0          0       0         0\n"
                    "DE           -  (unreadable)                     -          -       1         0\n"
                    "FR           -  (unreadable)                     -          -       1         0\n"
                    "IT           -  (unreadable)                     -          -       1         0\n"
                    "NL           -  (unreadable)                     -          -       1         0\n"
                    "4 errors, 0 warnings in 5 languages\n");
    EXPECT_EQ(check.exit_status, 1);
}

} // namespace
