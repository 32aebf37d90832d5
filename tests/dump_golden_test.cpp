// kaldrun-dump --check against golden files: each folder under
// tests/golden/dump-check is a case. Its "command" file says
//
//   input: <folder under tests/golden/dump-check-inputs, copied into the scratch directory>
//   compile: <kaldrun's arguments, run first; optional>
//   arguments: <kaldrun-dump's arguments>
//
// (words separated by spaces), and its "stdout", "stderr" and "exit_status"
// files hold what kaldrun-dump must write and return. With the environment
// variable KALDRUN_BLESS=1 the cases rewrite those three files instead of
// comparing: after a deliberate change, bless, then review the diff.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path cases_directory = fs::path(KALDRUN_GOLDEN_DIR) / "dump-check";
const fs::path inputs_directory = fs::path(KALDRUN_GOLDEN_DIR) / "dump-check-inputs";

// The "key: value" lines of a command file.
std::map<std::string, std::string> read_command(const fs::path& path)
{
    std::map<std::string, std::string> command;
    std::istringstream in(read_file_bytes(path).value_or(""));
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) command[line.substr(0, colon)] = line.substr(colon + 1);
    }
    return command;
}

class DumpGolden : public testing::TestWithParam<std::string> {};

TEST_P(DumpGolden, Run)
{
    const fs::path case_directory = cases_directory / GetParam();
    std::map<std::string, std::string> command = read_command(case_directory / "command");
    ASSERT_TRUE(command.contains("input") && command.contains("arguments")) << case_directory / "command";

    ScratchDirectory scratch;
    const std::vector<std::string> input = words_of(command["input"]);
    ASSERT_EQ(input.size(), 1u);
    fs::copy(inputs_directory / input[0], scratch.path(), fs::copy_options::recursive);
    if (const std::vector<std::string> compile = words_of(command["compile"]); !compile.empty()) {
        const ProgramResult compiled = run_program(KALDRUN_BINARY, compile, scratch.path());
        ASSERT_EQ(compiled.exit_status, 0) << compiled.standard_output;
    }

    const ProgramResult result = run_program(KALDRUN_DUMP_BINARY, words_of(command["arguments"]), scratch.path());
    const std::string exit_status = std::to_string(result.exit_status) + "\n";
    if (blessing()) {
        ASSERT_TRUE(write_file_bytes(case_directory / "stdout", result.standard_output));
        ASSERT_TRUE(write_file_bytes(case_directory / "stderr", result.standard_error));
        ASSERT_TRUE(write_file_bytes(case_directory / "exit_status", exit_status));
        std::cout << "blessed " << case_directory << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(case_directory / "stdout")) << "no golden files yet: run with KALDRUN_BLESS=1";
    EXPECT_EQ(result.standard_output, read_file_bytes(case_directory / "stdout"));
    EXPECT_EQ(result.standard_error, read_file_bytes(case_directory / "stderr"));
    EXPECT_EQ(exit_status, read_file_bytes(case_directory / "exit_status"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpGolden, testing::ValuesIn(case_folder_names(cases_directory)),
                         [](const testing::TestParamInfo<std::string>& info) { return test_name_of_case(info.param); });

} // namespace
