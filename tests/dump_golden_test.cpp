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

std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> words_of(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The "key: value" lines of a command file.
std::map<std::string, std::string> read_command(const fs::path& path)
{
    std::map<std::string, std::string> command;
    std::istringstream in(read_bytes(path));
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) command[line.substr(0, colon)] = line.substr(colon + 1);
    }
    return command;
}

std::vector<std::string> case_names()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(cases_directory)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool blessing()
{
    const char* bless = std::getenv("KALDRUN_BLESS");
    return bless != nullptr && std::string(bless) == "1";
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
        write_bytes(case_directory / "stdout", result.standard_output);
        write_bytes(case_directory / "stderr", result.standard_error);
        write_bytes(case_directory / "exit_status", exit_status);
        std::cout << "blessed " << case_directory << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(case_directory / "stdout")) << "no golden files yet: run with KALDRUN_BLESS=1";
    EXPECT_EQ(result.standard_output, read_bytes(case_directory / "stdout"));
    EXPECT_EQ(result.standard_error, read_bytes(case_directory / "stderr"));
    EXPECT_EQ(exit_status, read_bytes(case_directory / "exit_status"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpGolden, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
