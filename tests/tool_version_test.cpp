// The tools answer --version with the one version of the build (CMakeLists.txt),
// and kaldrun, whose every word is a language code, does not.
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionCase {
    const char* tool_name;
    const char* binary;
};

TEST(ToolVersion, EveryToolButTheCompilerPrintsTheBuildsVersion)
{
    const VersionCase cases[] = {
        {"kaldrun-dump", KALDRUN_DUMP_BINARY},
        {"kaldrun-check", KALDRUN_CHECK_BINARY},
        {"kaldrun-po", KALDRUN_PO_BINARY},
    };
    ScratchDirectory scratch;
    for (const VersionCase& tool : cases) {
        SCOPED_TRACE(tool.tool_name);
        const ProgramResult result = run_program(tool.binary, {"--version"}, scratch.path());
        EXPECT_EQ(result.standard_output, std::string(tool.tool_name) + " " + KALDRUN_PROJECT_VERSION + "\n");
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.exit_status, 0);
    }
}

TEST(ToolVersion, TheCompilerTakesVersionForALanguageCode)
{
    ScratchDirectory scratch;
    const ProgramResult result = run_program(KALDRUN_BINARY, {"--version"}, scratch.path());
    EXPECT_EQ(result.standard_output, "INVALID LANG SPECIFIED: --version\r\n");
    EXPECT_EQ(result.exit_status, 1);
}

} // namespace
