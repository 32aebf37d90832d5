// The command line that kaldrun-dump, kaldrun-check and kaldrun-po share,
// on the built tools in scratch directories: -C before anything is read,
// -h/-V, the usage errors' words, options after operands, and standard
// output that cannot be written (a private full device, opened for writing).

#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace {

struct Tool {
    const char* name;
    const char* binary;
};

const Tool tools[] = {
    {"kaldrun-dump", KALDRUN_DUMP_BINARY},
    {"kaldrun-check", KALDRUN_CHECK_BINARY},
    {"kaldrun-po", KALDRUN_PO_BINARY},
};

// A scratch directory holding a copy of the example project in "project".
struct ExampleProject {
    ScratchDirectory scratch;
    fs::path project = scratch.path() / "project";
    ExampleProject() { fs::copy(fs::path(KALDRUN_EXAMPLES_DIR), project, fs::copy_options::recursive); }
};

// Every file under directory with its bytes, for comparing two trees.
std::vector<std::pair<std::string, std::string>> files_under(const fs::path& directory)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes;
        if (std::FILE* file = std::fopen(entry.path().c_str(), "rb")) {
            char chunk[4096];
            for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, count);
            std::fclose(file);
        }
        files.emplace_back(fs::relative(entry.path(), directory).string(), std::move(bytes));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A private full device (the kernel's /dev/full, made anew in the scratch
// directory): every write to it fails with ENOSPC.
fs::path full_device(const ScratchDirectory& scratch)
{
    const fs::path device = scratch.path() / "full";
    EXPECT_EQ(mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)), 0) << std::strerror(errno);
    return device;
}

const std::string no_space = ": error: cannot write the results: No space left on device\n";

// --help, -h, --version and -V written to a full disk fail the run with the
// tool's one line and the system's reason, in every tool; written where
// they fit, they succeed.
TEST(CliEveryTool, HelpAndVersionToFullDiskFail)
{
    ScratchDirectory scratch;
    const fs::path full_disk = full_device(scratch);
    for (const Tool& tool : tools) {
        for (const char* option : {"--help", "-h", "--version", "-V"}) {
            SCOPED_TRACE(std::string(tool.name) + " " + option);
            const ProgramResult full = run_program(tool.binary, {option}, scratch.path(), full_disk.string());
            EXPECT_EQ(full.standard_error, tool.name + no_space);
            EXPECT_EQ(full.exit_status, 1);
            const ProgramResult shown = run_program(tool.binary, {option}, scratch.path());
            EXPECT_EQ(shown.exit_status, 0);
            EXPECT_EQ(shown.standard_error, "");
            if (option[1] == 'V' || option[2] == 'v') {
                EXPECT_EQ(shown.standard_output, std::string(tool.name) + " " KALDRUN_VERSION "\n");
            } else {
                EXPECT_TRUE(shown.standard_output.starts_with("usage: " + std::string(tool.name))) << shown.standard_output;
            }
        }
    }
}

// A result that cannot be written fails the run in the same words, though
// kaldrun-po's files are written all the same (dump's own result is in its
// table of cases).
TEST(CliEveryTool, ResultsToFullDiskFail)
{
    ExampleProject example;
    const fs::path full_disk = full_device(example.scratch);
    for (const Tool& tool : {tools[1], tools[2]}) {
        const std::vector<std::string> words = tool.binary == tools[1].binary ? std::vector<std::string>{}
                                                                              : std::vector<std::string>{"export"};
        const ProgramResult full = run_program(tool.binary, words, example.project, full_disk.string());
        EXPECT_EQ(full.standard_error, tool.name + no_space) << tool.name;
        EXPECT_EQ(full.exit_status, 1) << tool.name;
    }
    EXPECT_TRUE(fs::exists(example.project / "po" / "fr.po"));
}

// Standard output closed at the start (">&-") takes no result: every tool
// fails as it does on a full disk, with the system's reason, and kaldrun-dump
// reading "-" from a closed standard input has nothing to read.
TEST(CliEveryTool, ClosedStandardStreamsFail)
{
    ExampleProject example;
    for (const Tool& tool : tools) {
        for (const char* option : {"--version", "--help"}) {
            const ProgramResult closed = run_program(tool.binary, {option}, example.project, {}, 0, {1});
            EXPECT_EQ(closed.standard_error,
                      tool.name + std::string(": error: cannot write the results: Bad file descriptor\n"))
                << tool.name << " " << option;
            EXPECT_EQ(closed.exit_status, 1) << tool.name << " " << option;
        }
    }
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {}, example.project, {}, 0, {1});
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_EQ(check.standard_error, "kaldrun-check: error: cannot write the results: Bad file descriptor\n");

    const ProgramResult dump = run_program(KALDRUN_DUMP_BINARY, {"-"}, example.project, {}, 0, {0});
    EXPECT_EQ(dump.exit_status, 1);
    EXPECT_EQ(dump.standard_error, "kaldrun-dump: (standard input): error: cannot read: Bad file descriptor\n");
}

// The same problems in the same words in every tool, each followed by the
// one line that points to --help, with exit status 2 and nothing written.
TEST(CliEveryTool, UsageErrorsWordedAlike)
{
    ScratchDirectory scratch;
    struct Problem {
        std::vector<std::string> arguments;
        std::string line;  // after "TOOL: "
    };
    const Problem problems[] = {
        {{"--x"}, "unknown option '--x'"},
        {{"-q"}, "unknown option '-q'"},
        {{"--x=1"}, "unknown option '--x'"},
        {{"--=x"}, "unknown option '--=x'"},
        {{"-C"}, "option '-C' needs a value"},
        {{"--directory"}, "option '--directory' needs a value"},
        {{"--help=1"}, "option '--help' takes no value"},
    };
    for (const Tool& tool : tools) {
        for (const Problem& problem : problems) {
            SCOPED_TRACE(std::string(tool.name) + " " + problem.arguments.front());
            const ProgramResult result = run_program(tool.binary, problem.arguments, scratch.path());
            EXPECT_EQ(result.standard_error, std::string(tool.name) + ": " + problem.line + "\nTry '" + tool.name +
                                                 " --help'.\n");
            EXPECT_EQ(result.standard_output, "");
            EXPECT_EQ(result.exit_status, 2);
        }
    }
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A bad language code is worded one way in every tool.
TEST(CliEveryTool, BadLanguageCodeWordedAlike)
{
    ScratchDirectory scratch;
    const std::string sentence = "'fra' is not a language code: give its two letters, as fr or PL\n";
    const std::vector<std::pair<Tool, std::vector<std::string>>> runs = {
        {tools[0], {"--lang", "fra", "tanglor.lng"}},
        {tools[1], {"fra"}},
        {tools[2], {"export", "fra"}},
        {tools[2], {"import", "--lang=fra", "fr.po"}},
    };
    for (const auto& [tool, arguments] : runs) {
        const ProgramResult result = run_program(tool.binary, arguments, scratch.path());
        EXPECT_EQ(result.standard_error,
                  std::string(tool.name) + ": " + sentence + "Try '" + tool.name + " --help'.\n") << tool.name;
        EXPECT_EQ(result.exit_status, 2) << tool.name;
    }
}

// -C to a directory that is not there, or is a file, fails before anything
// is read or written, with the system's reason.
TEST(CliEveryTool, DirectoryThatCannotBeEntered)
{
    ExampleProject example;
    const std::vector<std::vector<std::string>> arguments = {{"tanglor.lng"}, {}, {"export"}};
    for (std::size_t i = 0; i < std::size(tools); ++i) {
        for (const auto& [directory, reason] : {std::pair{"nothere", "No such file or directory"},
                                                std::pair{"project/NLS/TANGLOR.EN", "Not a directory"}}) {
            std::vector<std::string> words = {"-C", directory};
            words.insert(words.end(), arguments[i].begin(), arguments[i].end());
            const ProgramResult result = run_program(tools[i].binary, words, example.scratch.path());
            EXPECT_EQ(result.standard_error, std::string(tools[i].name) + ": " + directory +
                                                 ": error: cannot change to this directory: " + reason + "\n");
            EXPECT_EQ(result.exit_status, 1);
        }
    }
    EXPECT_FALSE(fs::exists(example.scratch.path() / "po"));
    EXPECT_FALSE(fs::exists(example.project / "po"));
}

// kaldrun-check and kaldrun-po with -C do from elsewhere what they do when
// started in the project, byte for byte, with options after the operands.
TEST(CliDirectory, RunFromElsewhereAsInTheProject)
{
    ExampleProject here;
    ExampleProject elsewhere;
    const ProgramResult checked_here = run_program(KALDRUN_CHECK_BINARY, {"fr", "--verbose", "pl"}, here.project);
    const ProgramResult checked_elsewhere =
        run_program(KALDRUN_CHECK_BINARY, {"fr", "--verbose", "-C", "project", "pl"}, elsewhere.scratch.path());
    EXPECT_EQ(checked_elsewhere.standard_output, checked_here.standard_output);
    EXPECT_EQ(checked_elsewhere.standard_error, checked_here.standard_error);
    EXPECT_EQ(checked_elsewhere.exit_status, checked_here.exit_status);
    // Both runs found the sources.
    EXPECT_NE(checked_here.standard_output.find("\nPL "), std::string::npos) << checked_here.standard_output;

    const ProgramResult exported_here = run_program(KALDRUN_PO_BINARY, {"export", "fr", "-o", "out"}, here.project);
    // -C twice: the second is taken from the first.
    const ProgramResult exported_elsewhere = run_program(
        KALDRUN_PO_BINARY, {"export", "-C", ".", "fr", "-oout", "--directory=project"}, elsewhere.scratch.path());
    ASSERT_EQ(exported_here.exit_status, 0) << exported_here.standard_error;
    EXPECT_EQ(exported_elsewhere.exit_status, 0) << exported_elsewhere.standard_error;
    EXPECT_EQ(exported_elsewhere.standard_output, exported_here.standard_output);
    EXPECT_FALSE(fs::exists(elsewhere.scratch.path() / "out"));
    EXPECT_EQ(files_under(elsewhere.project), files_under(here.project));

    // The PO file's name is taken from the directory entered too.
    const ProgramResult imported = run_program(KALDRUN_PO_BINARY, {"-C", "project", "import", "out/fr.po"},
                                               elsewhere.scratch.path());
    EXPECT_EQ(imported.exit_status, 0) << imported.standard_error;
}

// kaldrun-po's standard streams are no PO file: "-" as a PO file to import
// and as -o's directory is a usage error, and no directory "-" appears.
TEST(CliStandardStreams, PoRefusesDash)
{
    ExampleProject example;
    const ProgramResult exported = run_program(KALDRUN_PO_BINARY, {"export", "fr", "-o", "-"}, example.project);
    EXPECT_EQ(exported.standard_error,
              "kaldrun-po: option '-o' names a directory: export writes the template, and a PO file and a merge base "
              "for each language, not standard output ('-')\nTry 'kaldrun-po --help'.\n");
    EXPECT_EQ(exported.exit_status, 2);
    EXPECT_FALSE(fs::exists(example.project / "-"));
    EXPECT_FALSE(fs::exists(example.project / "po"));

    const ProgramResult imported = run_program(KALDRUN_PO_BINARY, {"import", "--lang", "fr", "-"}, example.project);
    EXPECT_EQ(imported.standard_error,
              "kaldrun-po: import reads PO files by name, not standard input ('-'): the merge base kept beside a PO "
              "file, and the generation written back into it, need a file\nTry 'kaldrun-po --help'.\n");
    EXPECT_EQ(imported.exit_status, 2);
}

} // namespace
