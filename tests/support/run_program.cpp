/*
 * Runs test programs as child processes. start_program checks the settings and builds argv, with
 * any words from KALDRUN_TEST_LAUNCHER placed first. It then forks; the child sets up its
 * descriptors, redirections, address-space limit and closed streams, and then calls exec.
 * finish_program waits for the child and reads its captured output back. run_program does the two
 * in a row, while run_programs_together starts every program before waiting for any of them.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

struct FileCloser {
    // The deleter lets unique_ptr close the temporary file, and closing a tmpfile also removes it.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// Every byte written to file, from its start.
std::string contents_of(std::FILE* file)
{
    std::string contents;
    // Parent and child share the file offset, which the child's writes moved to the end, so the
    // file is rewound before reading.
    std::rewind(file);
    char chunk[4096];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) contents.append(chunk, count);
    return contents;
}

struct RunSettings {
    std::filesystem::path standard_output_file;
    std::uint64_t address_space_limit = 0;
    std::vector<int> closed_descriptors;
    std::vector<StreamRedirection> redirections;
};

// A program started and not yet waited for, with the files that collect what
// it prints.
struct StartedProgram {
    pid_t process = -1;
    TemporaryFile output_capture;
    TemporaryFile error_capture;
};

// The program's standard output and error go to temporary files rather than
// pipes, and are read once it has exited: a process that it leaves behind
// holding them (wine's server and services do) cannot keep the test waiting.
StartedProgram start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& working_directory, const RunSettings& settings)
{
    const bool output_to_file = !settings.standard_output_file.empty();
    StartedProgram started;
    // With an output file there is no output capture, and finish_program then leaves
    // standard_output empty.
    started.output_capture.reset(output_to_file ? nullptr : std::tmpfile());
    started.error_capture.reset(std::tmpfile());
    if ((!output_to_file && !started.output_capture) || !started.error_capture) {
        throw std::runtime_error("tmpfile failed");
    }
    const int captured_output = output_to_file ? -1 : fileno(started.output_capture.get());
    const int captured_error = fileno(started.error_capture.get());

    std::vector<std::string> words;
    // The launcher is split at white space with no quoting, and its words come first, so execv
    // runs the launcher's first word with the program as an argument.
    if (const char* launcher = std::getenv("KALDRUN_TEST_LAUNCHER")) {
        std::istringstream launcher_words(launcher);
        for (std::string word; launcher_words >> word;) words.push_back(word);
    }
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in words, which stay unchanged until execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The descriptors to close are checked and turned into flags before the fork, so the child
    // only reads an array.
    bool closed[3] = {};
    for (const int descriptor : settings.closed_descriptors) {
        if (descriptor < 0 || descriptor > 2) throw std::invalid_argument("only 0, 1 and 2 can be closed");
        closed[descriptor] = true;
    }

    // Redirections are checked in the parent, where a throw reaches the test; in the child only
    // _exit is available.
    for (const StreamRedirection& redirection : settings.redirections) {
        const bool copy = redirection.copy_of == 1 || redirection.copy_of == 2;
        if ((redirection.descriptor != 1 && redirection.descriptor != 2) || (!copy && redirection.file.empty())) {
            throw std::invalid_argument("only 1 and 2 are redirected, to a file or to 1 or 2");
        }
    }

    started.process = fork();
    if (started.process < 0) throw std::runtime_error("fork failed");
    if (started.process == 0) {
        // Only async-signal-safe calls from here on.
        const int no_input = open("/dev/null", O_RDONLY);
        // The output file is opened without O_CREAT, so a file that does not exist makes the child
        // exit with 127.
        const int output =
            output_to_file ? open(settings.standard_output_file.c_str(), O_WRONLY) : captured_output;
        if (no_input < 0 || output < 0 || dup2(no_input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0
            || dup2(captured_error, STDERR_FILENO) < 0 || chdir(working_directory.c_str()) != 0) {
            _exit(127);
        }
        for (const StreamRedirection& redirection : settings.redirections) {
            // A copy takes descriptor copy_of as earlier redirections left it: sending 1 to a file
            // and then 2 as a copy of 1 puts both in that file.
            const int target =
                redirection.copy_of >= 1
                    ? redirection.copy_of
                    : open(redirection.file.c_str(), O_WRONLY | O_CREAT | (redirection.append ? O_APPEND : O_TRUNC),
                           0666);
            if (target < 0 || dup2(target, redirection.descriptor) < 0) _exit(127);
            // An opened file is closed once it has been duplicated, unless it already is the
            // target descriptor; the source of a copy stays open.
            if (target != redirection.copy_of && target != redirection.descriptor) close(target);
        }
        if (settings.address_space_limit != 0) {
            // The soft and hard limits are both set, so the program cannot raise its own limit.
            const rlimit limit{static_cast<rlim_t>(settings.address_space_limit),
                               static_cast<rlim_t>(settings.address_space_limit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        // Last: from here on a failure cannot be told apart from the
        // program's own exit status 127, which no program here uses.
        for (int descriptor = 0; descriptor <= 2; ++descriptor) {
            if (closed[descriptor]) close(descriptor);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return started;
}

ProgramResult finish_program(StartedProgram& started)
{
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure throws before the captures
    // are read.
    while (waitpid(started.process, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    ProgramResult result;
    if (started.output_capture) result.standard_output = contents_of(started.output_capture.get());
    result.standard_error = contents_of(started.error_capture.get());
    // A program ended by a signal has no exit code and gets -1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

ProgramResult run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const std::filesystem::path& standard_output_file, std::uint64_t address_space_limit,
                          const std::vector<int>& closed_descriptors,
                          const std::vector<StreamRedirection>& redirections)
{
    StartedProgram started = start_program(program, arguments, working_directory,
                                           {standard_output_file, address_space_limit, closed_descriptors,
                                            redirections});
    return finish_program(started);
}

std::vector<ProgramResult> run_programs_together(const std::filesystem::path& program,
                                                 const std::vector<std::vector<std::string>>& argument_lists,
                                                 const std::filesystem::path& working_directory)
{
    std::vector<StartedProgram> started;
    for (const std::vector<std::string>& arguments : argument_lists) {
        // Every program is started before any is waited for, so they all run at the same time.
        started.push_back(start_program(program, arguments, working_directory, {}));
    }
    std::vector<ProgramResult> results;
    // The results come in the order of argument_lists because the waits follow started in that
    // order.
    for (StartedProgram& one : started) results.push_back(finish_program(one));
    return results;
}
