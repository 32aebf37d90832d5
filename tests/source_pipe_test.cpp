// kaldrun reads a source as it arrives: through a pipe (a FIFO in place of
// NLS/TANGLOR.XX) a bad line is reported as soon as its line end has come,
// while the writer still holds the pipe open, and a source is complete at
// the writer's end however its bytes were split.

#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Opens the FIFO at path for writing once a reader has opened it, or gives up
// after a deadline far beyond any normal run (when kaldrun never opens it).
// Returns the descriptor, blocking again, or -1.
int open_when_read(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const int pipe = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (pipe >= 0) {
            fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) & ~O_NONBLOCK);
            return pipe;
        }
        if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Writes bytes into the FIFO at path once kaldrun opens it, then holds the
// pipe open until told that kaldrun has ended, or until a deadline far
// beyond any normal run; whether the deadline had to end it is recorded.
class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes) : thread_([this, path, bytes] { run(path, bytes); }) {}
    ~FifoWriter()
    {
        program_ended();
        if (thread_.joinable()) thread_.join();
    }

    void program_ended()
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        ended_changed_.notify_all();
    }

    bool deadline_ended_the_run()
    {
        program_ended();
        if (thread_.joinable()) thread_.join();
        return deadline_passed_;
    }

private:
    void run(const std::string& path, const std::string& bytes)
    {
        const int pipe = open_when_read(path);
        if (pipe < 0) return;
        // One byte per write, so that the reader sees every split.
        for (const char byte : bytes) {
            if (write(pipe, &byte, 1) != 1) break;
        }
        std::unique_lock lock(mutex_);
        deadline_passed_ = !ended_changed_.wait_for(lock, std::chrono::seconds(30), [this] { return ended_; });
        lock.unlock();
        close(pipe);
    }

    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    bool deadline_passed_ = false;
    std::thread thread_;
};

TEST(SourceThroughAPipe, BadLineIsReportedWhileTheWriterHoldsThePipe)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/.keep", "");
    const std::string fifo = (scratch.path() / "NLS" / "TANGLOR.FR").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    FifoWriter writer(fifo, "# comment\r\n1.0:fine\r\nbad\r\n");
    const ProgramResult result = run_program(KALDRUN_BINARY, {"fr"}, scratch.path());
    EXPECT_FALSE(writer.deadline_ended_the_run()) << "kaldrun waited for more than the bad line";
    EXPECT_EQ(result.standard_output,
              "ERROR: line #3 of NLS\\TANGLOR.FR is malformed\r\nERROR COMPUTING LANG 'FR'\r\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(SourceThroughAPipe, WholeSourceByteByByte)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/.keep", "");
    const std::string fifo = (scratch.path() / "NLS" / "TANGLOR.FR").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    std::string result_output;
    {
        // The writer closes the pipe once it has written everything: kaldrun
        // sees the end only then, so the writer must not wait for kaldrun.
        std::thread writer([&] {
            const int pipe = open_when_read(fifo);
            ASSERT_GE(pipe, 0);
            for (const char byte : std::string("1.0:Introuvable\r\n2.0:x")) ASSERT_EQ(write(pipe, &byte, 1), 1);
            close(pipe);
        });
        const ProgramResult result = run_program(KALDRUN_BINARY, {"fr"}, scratch.path());
        writer.join();
        result_output = result.standard_output;
        EXPECT_EQ(result.exit_status, 0);
    }
    EXPECT_EQ(result_output, "computed FR lang block of 23 bytes\r\n");
}

} // namespace
