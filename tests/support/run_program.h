// Runs a program to completion and collects what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALDRUN_TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KALDRUN_TESTS_UNDER_ADDRESS_SANITIZER 1
#endif

// A test that limits RLIMIT_AS is left out of a build under
// KALDRUN_TESTS_UNDER_ADDRESS_SANITIZER: AddressSanitizer reserves terabytes
// of address space at start, so no limit can bound such a program.

struct ProgramResult {
    std::string standard_output;  // every byte, unchanged
    std::string standard_error;   // every byte, unchanged
    int exit_status = -1;         // the exit code, or -1 when it did not exit normally
};

// Standard output or error sent to a file as the shell sends it, instead of
// being collected: "> file" (created or emptied), ">> file" (created or
// appended to), or ">&N" (a copy of descriptor N as redirected so far).
struct StreamRedirection {
    int descriptor = 1;       // 1 or 2
    std::string file = {};    // relative to the working directory, or absolute
    bool append = false;      // ">>" rather than ">"
    int copy_of = -1;         // when 1 or 2, ">&copy_of"; file is then unused
};

// Runs program with arguments (argument 0 is supplied: the program's path) in
// working_directory, with standard input empty, and waits for it. When
// standard_output_file is given, standard output goes to that file (opened
// for writing, not created) instead of being collected.
//
// When address_space_limit is not 0, the program runs with RLIMIT_AS set to
// that many bytes: an allocation beyond it fails inside the program.
//
// Each descriptor in closed_descriptors (0, 1 or 2) is closed when the program
// starts, as the shell's ">&-" leaves it; what the program would have written
// there is not collected.
//
// The redirections are made in their order once the program is in
// working_directory, after standard output and error are set up as above; a
// redirected stream is not collected (its result is empty).
//
// When the environment variable KALDRUN_TEST_LAUNCHER holds a command (an
// absolute path and its options, separated by spaces), the program runs under
// it: the memory checker's test runs the end-to-end cases this way, and the
// Windows test runs kaldrun.exe under wine's loader.
ProgramResult run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const std::filesystem::path& standard_output_file = {},
                          std::uint64_t address_space_limit = 0,
                          const std::vector<int>& closed_descriptors = {},
                          const std::vector<StreamRedirection>& redirections = {});

// Starts program once for each list of arguments, all in working_directory
// and each as run_program starts it, before waiting for any of them; returns
// their results in the order of the lists.
std::vector<ProgramResult> run_programs_together(const std::filesystem::path& program,
                                                 const std::vector<std::vector<std::string>>& argument_lists,
                                                 const std::filesystem::path& working_directory);
