// Golden cases of kaldrun-check. Each folder of tests/check-cases is one
// case: a project (its NLS folder, copied to a scratch directory, where the
// tool runs), the command line (args: the words, separated by white space),
// and what the run must give, byte for byte: expected.stdout and
// expected.status, and expected.json, the standard output of the same run
// with --json in front of the words. Adding a case is adding a folder; the
// folders are listed when the tests are listed.
//
// With KALDRUN_BLESS=1 in the environment the cases rewrite their expected
// files from what the tool gives, instead of comparing: after a deliberate
// change, bless, then read the diff.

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

const fs::path cases_directory = KALDRUN_CHECK_CASES_DIR;

// Runs the tool with words in a fresh copy of the case's project.
ProgramResult run_in_copy(const fs::path& case_directory, const std::vector<std::string>& words)
{
    ScratchDirectory scratch;
    if (fs::exists(case_directory / "NLS")) {
        fs::copy(case_directory / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    }
    return run_program(KALDRUN_CHECK_BINARY, words, scratch.path());
}

bool python_available()
{
    static const bool available = [] {
        ScratchDirectory scratch;
        return run_program("/usr/bin/env", {"python3", "-c", ""}, scratch.path()).exit_status == 0;
    }();
    return available;
}

class CheckCase : public testing::TestWithParam<std::string> {};

TEST_P(CheckCase, Run)
{
    const fs::path directory = cases_directory / GetParam();
    const std::optional<std::string> args = read_file_bytes(directory / "args");
    ASSERT_TRUE(args) << "the case has no args file";
    const std::vector<std::string> words = words_of(*args);
    std::vector<std::string> json_words{"--json"};
    json_words.insert(json_words.end(), words.begin(), words.end());

    const ProgramResult text_run = run_in_copy(directory, words);
    const ProgramResult json_run = run_in_copy(directory, json_words);
    const std::string status = std::to_string(text_run.exit_status) + "\n";

    if (blessing()) {
        ASSERT_TRUE(write_file_bytes(directory / "expected.stdout", text_run.standard_output));
        ASSERT_TRUE(write_file_bytes(directory / "expected.json", json_run.standard_output));
        ASSERT_TRUE(write_file_bytes(directory / "expected.status", status));
    } else {
        EXPECT_EQ(read_file_bytes(directory / "expected.stdout"), text_run.standard_output) << "standard output";
        EXPECT_EQ(read_file_bytes(directory / "expected.status"), status) << "exit status";
        EXPECT_EQ(read_file_bytes(directory / "expected.json"), json_run.standard_output) << "standard output with --json";
    }
    EXPECT_EQ(json_run.exit_status, text_run.exit_status) << "--json changes no exit status";

    // Every report is one JSON document (help, version and usage errors are no reports).
    const bool is_report = std::none_of(words.begin(), words.end(), [](const std::string& word) {
        return word == "--help" || word == "--version";
    }) && text_run.exit_status != 2;
    if (is_report && !json_run.standard_output.empty() && python_available()) {
        const ProgramResult validation =
            run_program("/usr/bin/env", {"python3", "-m", "json.tool", (directory / "expected.json").string()},
                        directory);
        EXPECT_EQ(validation.exit_status, 0) << "expected.json is not JSON: " << validation.standard_error;
    }
}

// What a JSON report of kaldrun-check or kaldrun-dump --check says of one
// language that both tools can say: the counts, the lists of identifiers and
// the comparison's findings without their positions, which differ (lines in a
// source, offsets in a catalogue).
struct ComparedLanguage {
    std::string code;
    std::string counts_and_lists;
    std::vector<std::string> findings;  // "severity check id", sorted

    bool operator==(const ComparedLanguage&) const = default;
};

void PrintTo(const ComparedLanguage& language, std::ostream* out)
{
    *out << language.code << " " << language.counts_and_lists << " {";
    for (const std::string& finding : language.findings) *out << " [" << finding << "]";
    *out << " }";
}

// Reads the languages of a report as the check module writes it: a line for
// each language, a line for each of its findings. Findings of the source's
// lines, which only kaldrun-check can make, are left out.
std::vector<ComparedLanguage> compared_languages(const std::string& report)
{
    static const std::regex language_line(
        R"re(^  \{"code": ("[^"]*"), "path": "[^"]*", "charset": [^,]*, ("messages": .*"only_here": \[[^\]]*\]), "findings": .*)re");
    static const std::regex finding_line(R"re(^    \{"path": .*"severity": "([a-z]+)", "check": "([a-z-]+)", "id": ([^,]+),.*)re");
    const std::vector<std::string> compared_checks = {"conversions", "percent-n", "bad-percent", "positional",
                                                      "repeated",    "missing",   "only-here"};
    std::vector<ComparedLanguage> languages;
    std::istringstream lines(report);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, language_line)) {
            languages.push_back({match[1], match[2], {}});
        } else if (std::regex_match(line, match, finding_line) && !languages.empty()) {
            if (std::find(compared_checks.begin(), compared_checks.end(), match[2].str()) == compared_checks.end()) {
                continue;
            }
            languages.back().findings.push_back(match[1].str() + " " + match[2].str() + " " + match[3].str());
        }
    }
    for (ComparedLanguage& language : languages) std::sort(language.findings.begin(), language.findings.end());
    return languages;
}

// kaldrun-dump --check, on the catalogue that kaldrun compiles from the
// case's sources, reports what kaldrun-check reports of them.
TEST_P(CheckCase, DumpCheckAgrees)
{
    const fs::path directory = cases_directory / GetParam();
    ScratchDirectory scratch;
    if (fs::exists(directory / "NLS")) {
        fs::copy(directory / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    }
    const std::optional<std::string> args = read_file_bytes(directory / "args");
    ASSERT_TRUE(args);
    std::vector<std::string> words{"--json"};
    for (const std::string& word : words_of(*args)) {
        // Both change severities; the agreement is that of the plain runs.
        if (word != "--strict" && word != "--require-complete") words.push_back(word);
    }
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, words, scratch.path());
    if (check.exit_status == 2) GTEST_SKIP() << "a usage error";
    const std::vector<ComparedLanguage> from_sources = compared_languages(check.standard_output);
    if (!check.standard_output.starts_with(R"({"reference": "EN")")) GTEST_SKIP() << "nothing compared with EN";

    std::vector<std::string> codes;
    for (const ComparedLanguage& language : from_sources) codes.push_back(language.code.substr(1, 2));
    const ProgramResult compile = run_program(KALDRUN_BINARY, codes, scratch.path());
    if (compile.exit_status != 0) GTEST_SKIP() << "kaldrun cannot compile the sources: " << compile.standard_output;

    const ProgramResult dump =
        run_program(KALDRUN_DUMP_BINARY, {"--check", "--json", "tanglor.lng"}, scratch.path());
    ASSERT_FALSE(from_sources.empty());
    EXPECT_EQ(compared_languages(dump.standard_output), from_sources) << dump.standard_output;
}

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
// closed descriptor is opened on the null device first, and the run is
// judged by its findings alone.
TEST(CheckOutput, ClosedStandardOutputIsNoFailure)
{
    ScratchDirectory scratch;
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {}, scratch.path(), {}, 0, {1});
    EXPECT_EQ(check.standard_error, "");
    EXPECT_EQ(check.exit_status, 0);
}

// The memory of a run grows with the distinct identifiers of EN, whose first
// texts are the reference, and not with the lines: every one of the 65536
// identifiers with a 100-byte text needs some 20 MiB, where the example
// project runs in 6.
TEST(CheckOutput, RefusedMemoryIsAFailureWithAMessage)
{
    if (!address_space_can_be_limited) GTEST_SKIP() << "RLIMIT_AS cannot bound a sanitized program";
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

INSTANTIATE_TEST_SUITE_P(Cases, CheckCase, testing::ValuesIn(case_folder_names(cases_directory)),
                         [](const testing::TestParamInfo<std::string>& info) { return test_name_of_case(info.param); });

} // namespace
