#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

ProgramResult run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory)
{
    int output_pipe[2];
    if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");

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
        if (no_input < 0 || dup2(no_input, STDIN_FILENO) < 0 || dup2(output_pipe[1], STDOUT_FILENO) < 0
            || chdir(working_directory.c_str()) != 0) {
            _exit(127);
        }
        close(output_pipe[0]);
        close(output_pipe[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }

    close(output_pipe[1]);
    ProgramResult result;
    char chunk[4096];
    for (;;) {
        const ssize_t count = read(output_pipe[0], chunk, sizeof chunk);
        if (count > 0) {
            result.standard_output.append(chunk, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(output_pipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
