#include "support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// Every byte written to file, from its start.
std::string contents_of(std::FILE* file)
{
    std::string contents;
    std::rewind(file);
    char chunk[4096];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) contents.append(chunk, count);
    return contents;
}

} // namespace

// The program's standard output and error go to temporary files rather than
// pipes, and are read once it has exited: a process that it leaves behind
// holding them (wine's server and services do) cannot keep the test waiting.
ProgramResult run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const std::filesystem::path& standard_output_file, std::uint64_t address_space_limit)
{
    const bool output_to_file = !standard_output_file.empty();
    const TemporaryFile output_capture(output_to_file ? nullptr : std::tmpfile());
    const TemporaryFile error_capture(std::tmpfile());
    if ((!output_to_file && !output_capture) || !error_capture) throw std::runtime_error("tmpfile failed");
    const int captured_output = output_to_file ? -1 : fileno(output_capture.get());
    const int captured_error = fileno(error_capture.get());

    std::vector<std::string> words;
    if (const char* launcher = std::getenv("KALDRUN_TEST_LAUNCHER")) {
        std::istringstream launcher_words(launcher);
        for (std::string word; launcher_words >> word;) words.push_back(word);
    }
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const int no_input = open("/dev/null", O_RDONLY);
        const int output = output_to_file ? open(standard_output_file.c_str(), O_WRONLY) : captured_output;
        if (no_input < 0 || output < 0 || dup2(no_input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0
            || dup2(captured_error, STDERR_FILENO) < 0 || chdir(working_directory.c_str()) != 0) {
            _exit(127);
        }
        if (address_space_limit != 0) {
            const rlimit limit{static_cast<rlim_t>(address_space_limit), static_cast<rlim_t>(address_space_limit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    ProgramResult result;
    if (!output_to_file) result.standard_output = contents_of(output_capture.get());
    result.standard_error = contents_of(error_capture.get());
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
