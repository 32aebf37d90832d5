// The companion tools' UTF-8 on a Windows console, under wine: each .exe
// runs with its standard streams on a pseudo-terminal, where wine gives it a
// console and shows what reaches that console in the terminal's UTF-8
// (LC_ALL=C.UTF-8). The C library converts text written to a console
// through a code page of its own, and the console shows bytes through its
// output code page (437 here, or 850 after chcp 850): without
// show_utf8_on_console a Cyrillic or Greek text comes out as other letters.
//
// KALDRUN_WINDOWS_DIRECTORY names the Windows build, KALDRUN_WINE wine's
// loader; without them the cases are skipped.

#include "support/catalogue_bytes.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ConsoleRun {
    std::string shown;  // the terminal's text, its control sequences taken out
    int exit_status = -1;
};

// The text that a terminal shows of what wine's console wrote: control
// sequences (ESC [ ... letter, ESC ] ... BEL) taken out, a cursor moved
// forward (ESC [ n C, which wine writes for spaces) as n spaces, and no CR.
std::string shown_text(const std::string& written)
{
    std::string text;
    for (std::size_t at = 0; at < written.size();) {
        const char c = written[at];
        if (c == '\r') {
            ++at;
            continue;
        }
        if (c != '\x1b' || at + 1 == written.size()) {
            text += c;
            ++at;
            continue;
        }
        if (written[at + 1] == ']') {
            const std::size_t end = written.find('\a', at);
            at = end == std::string::npos ? written.size() : end + 1;
            continue;
        }
        std::size_t end = at + 2;
        while (end < written.size() && !((written[end] >= 'A' && written[end] <= 'Z') ||
                                         (written[end] >= 'a' && written[end] <= 'z'))) {
            ++end;
        }
        if (end < written.size() && written[end] == 'C' && written[at + 1] == '[') {
            const std::string count = written.substr(at + 2, end - at - 2);
            text.append(count.empty() ? 1 : std::stoul(count), ' ');
        }
        at = end + 1;
    }
    return text;
}

// Runs wine with arguments in directory, its standard input, output and
// error on a new pseudo-terminal, and collects what the terminal gets until
// wine has ended and the terminal is closed or has been quiet for half a
// second (wine's console host may hold it a little longer). Gives up after
// a minute, and ends wine then.
ConsoleRun run_on_console(const std::vector<std::string>& arguments, const fs::path& directory)
{
    const char* wine = std::getenv("KALDRUN_WINE");
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(wine));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (chdir(directory.c_str()) == 0) execv(wine, argv.data());
        _exit(127);
    }
    ConsoleRun run;
    if (child < 0) return run;

    std::string written;
    bool terminal_open = true;  // until the read fails: no writer holds it
    bool ended = false;
    int status = 0;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    const auto give_up = now() + std::chrono::minutes(1);
    auto last_output = now();
    while (now() < give_up) {
        if (terminal_open) {
            pollfd readable{terminal, POLLIN, 0};
            if (poll(&readable, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = read(terminal, buffer, sizeof buffer);
                if (got > 0) {
                    written.append(buffer, static_cast<std::size_t>(got));
                    last_output = now();
                } else if (!(got < 0 && errno == EINTR)) {
                    terminal_open = false;
                }
            }
        } else {
            usleep(50 * 1000);
        }
        if (!ended) ended = waitpid(child, &status, WNOHANG) == child;
        if (ended && (!terminal_open || now() - last_output > std::chrono::milliseconds(500))) break;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal);
    run.shown = shown_text(written);
    if (ended && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    return run;
}

// The Windows path of a file of the Windows build, through wine's Z: drive.
std::string windows_path(const char* program)
{
    std::string path = "Z:" + (fs::path(std::getenv("KALDRUN_WINDOWS_DIRECTORY")) / program).string();
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

class Utf8Console : public testing::Test {
protected:
    void SetUp() override
    {
        // Registered only in the wine workflow, which names both.
        ASSERT_TRUE(std::getenv("KALDRUN_WINDOWS_DIRECTORY") != nullptr && std::getenv("KALDRUN_WINE") != nullptr)
            << "no Windows build to run";
    }
    ScratchDirectory scratch;
};

// Russian in CP866 and Greek in CP737, each listed through its code page:
// on the console as it starts (437), and on one that chcp has set to 850.
TEST_F(Utf8Console, DumpListingOnStandardOutput)
{
    scratch.write_file("tanglor.lng",
                       catalogue_signature_bytes
                           + catalogue_entry("RU", record(0x0100, "\x94\xA0\xA9\xAB \xAD\xA5 \xAD\xA0\xA9\xA4\xA5\xAD")
                                                       + end_record)
                           + catalogue_entry("GR", record(0x0100, "\x83\x9C\xA4 \x99\xA8\xE2\x9F\x9E\xA1\x9C")
                                                       + end_record));
    const std::string dump = windows_path("kaldrun-dump.exe");
    for (const auto& [code_page, language, expected] :
         {std::tuple<std::string, std::string, std::string>{"CP866", "ru", "1.0:Файл не найден\n"},
          {"CP737", "gr", "1.0:Δεν βρέθηκε\n"}}) {
        SCOPED_TRACE(code_page);
        const ConsoleRun on_437 = run_on_console({dump, "--charset", code_page, "tanglor.lng"}, scratch.path());
        EXPECT_EQ(on_437.exit_status, 0);
        EXPECT_NE(on_437.shown.find(expected), std::string::npos) << on_437.shown;

        const ConsoleRun on_850 = run_on_console(
            {"cmd", "/c", "chcp 850 > NUL & " + dump + " --charset " + code_page + " tanglor.lng"}, scratch.path());
        EXPECT_EQ(on_850.exit_status, 0);
        EXPECT_NE(on_850.shown.find(expected), std::string::npos) << on_850.shown;
    }
}

// kaldrun-check quotes the part before the colon of a malformed line, here
// of a source in CP866 ("Файл" in its bytes), in UTF-8 through its code page.
TEST_F(Utf8Console, CheckReportOnStandardOutput)
{
    scratch.write_file("NLS/TANGLOR.EN", "# charset: CP866\r\n1.0:File not found\r\n\x94\xA0\xA9\xAB:x\r\n");
    const ConsoleRun run = run_on_console({windows_path("kaldrun-check.exe")}, scratch.path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.shown.find("\"Файл\" before the colon is not major.minor"), std::string::npos) << run.shown;
}

// kaldrun-po names a PO file's bad msgctxt on standard error.
TEST_F(Utf8Console, PoErrorOnStandardError)
{
    scratch.write_file("NLS/TANGLOR.EN", "1.0:File not found\r\n");
    scratch.write_file("po/ru.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                   "\"Language: ru\\n\"\n\nmsgctxt \"Файл\"\nmsgid \"File not found\"\n"
                                   "msgstr \"Файл не найден\"\n");
    const ConsoleRun run = run_on_console({windows_path("kaldrun-po.exe"), "import", "po/ru.po"}, scratch.path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.shown.find("msgctxt \"Файл\" is not a message identifier"), std::string::npos) << run.shown;
}

} // namespace
