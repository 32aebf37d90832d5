#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

// Reads both pipes until each reaches its end, so that neither can fill up
// and stall the child.
void collect(int output_fd, int error_fd, ProgramResult& result)
{
    pollfd fds[2] = {{output_fd, POLLIN, 0}, {error_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.standard_output, &result.standard_error};
    int open_count = 0;
    for (const pollfd& fd : fds) open_count += fd.fd >= 0 ? 1 : 0;

    char chunk[4096];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t count = read(fds[i].fd, chunk, sizeof chunk);
            if (count > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;  // poll skips negative descriptors
                --open_count;
            }
        }
    }
}

} // namespace

ProgramResult run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const std::filesystem::path& standard_output_file)
{
    const bool output_to_file = !standard_output_file.empty();
    int output_pipe[2] = {-1, -1};
    int error_pipe[2];
    if ((!output_to_file && pipe(output_pipe) != 0) || pipe(error_pipe) != 0) throw std::runtime_error("pipe failed");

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
        const int output = output_to_file ? open(standard_output_file.c_str(), O_WRONLY) : output_pipe[1];
        if (no_input < 0 || output < 0 || dup2(no_input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0
            || dup2(error_pipe[1], STDERR_FILENO) < 0 || chdir(working_directory.c_str()) != 0) {
            _exit(127);
        }
        if (!output_to_file) {
            close(output_pipe[0]);
            close(output_pipe[1]);
        }
        close(error_pipe[0]);
        close(error_pipe[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }

    if (!output_to_file) close(output_pipe[1]);
    close(error_pipe[1]);
    ProgramResult result;
    collect(output_pipe[0], error_pipe[0], result);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
