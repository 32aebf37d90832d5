// Golden cases of kaldrun-po. Each folder of tests/po-cases is one case:
//
//   project/         the directory the tool runs in (NLS/, po/), copied to a
//                    scratch directory first
//   args             the command line: words separated by white space
//   expected.stdout, expected.stderr, expected.status
//                    what the run must print and return, byte for byte
//   expected/        every file of the scratch directory after the run, byte
//                    for byte, and no other: what was written, and that
//                    nothing was written where the run failed
//
// Every PO file that the run writes must pass GNU gettext's msgfmt --check.
// Adding a case is adding a folder; the folders are listed when the tests are.
//
// With KALDRUN_BLESS=1 in the environment the cases rewrite their expected
// files and folder from what the tool gives, instead of comparing: after a
// deliberate change, bless, then read the diff.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path cases_directory = KALDRUN_PO_CASES_DIR;

void write_files(const fs::path& directory, const std::map<std::string, std::string>& files)
{
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((directory / name).parent_path());
        ASSERT_TRUE(write_file_bytes(directory / name, bytes)) << name;
    }
}

class PoCase : public testing::TestWithParam<std::string> {};

TEST_P(PoCase, Run)
{
    const fs::path directory = cases_directory / GetParam();
    const std::optional<std::string> args = read_file_bytes(directory / "args");
    ASSERT_TRUE(args) << "the case has no args file";

    ScratchDirectory scratch;
    if (fs::exists(directory / "project")) {
        fs::copy(directory / "project", scratch.path(), fs::copy_options::recursive);
    }
    const std::map<std::string, std::string> before = files_under(scratch.path());
    const ProgramResult run = run_program(KALDRUN_PO_BINARY, words_of(*args), scratch.path());
    const std::string status = std::to_string(run.exit_status) + "\n";
    const std::map<std::string, std::string> after = files_under(scratch.path());

    if (blessing()) {
        ASSERT_TRUE(write_file_bytes(directory / "expected.stdout", run.standard_output));
        ASSERT_TRUE(write_file_bytes(directory / "expected.stderr", run.standard_error));
        ASSERT_TRUE(write_file_bytes(directory / "expected.status", status));
        write_files(directory / "expected", after);
    } else {
        EXPECT_EQ(read_file_bytes(directory / "expected.stdout"), run.standard_output) << "standard output";
        EXPECT_EQ(read_file_bytes(directory / "expected.stderr"), run.standard_error) << "standard error";
        EXPECT_EQ(read_file_bytes(directory / "expected.status"), status) << "exit status";
        const std::map<std::string, std::string> expected = files_under(directory / "expected");
        for (const auto& [name, bytes] : expected) {
            const auto found = after.find(name);
            if (found == after.end()) ADD_FAILURE() << name << " is missing after the run";
            else EXPECT_EQ(bytes, found->second) << name;
        }
        for (const auto& [name, bytes] : after) {
            EXPECT_TRUE(expected.contains(name)) << name << " is there after the run, and not expected";
        }
    }

    for (const auto& [name, bytes] : after) {
        const bool written = !before.contains(name) || before.at(name) != bytes;
        if (!written || !(name.ends_with(".po") || name.ends_with(".pot"))) continue;
        const ProgramResult check =
            run_program(KALDRUN_MSGFMT, {"--check", "-o", "/dev/null", name}, scratch.path());
        EXPECT_EQ(check.exit_status, 0) << "msgfmt --check refuses " << name << ":\n" << check.standard_error;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PoCase, testing::ValuesIn(case_folder_names(cases_directory)),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return test_name_of_case(info.param);
                         });

} // namespace
