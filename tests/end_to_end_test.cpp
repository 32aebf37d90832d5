#include "support/run_program.h"
#include "support/scratch_directory.h"
#include <gtest/gtest.h>
TEST(EndToEnd, UsageLine)
{
    ScratchDirectory scratch;
    const ProgramResult result = run_program(KALDRUN_BINARY, {}, scratch.path());
    EXPECT_EQ(result.standard_output, "usage: kaldrun en fr pl etc\n");
    EXPECT_EQ(result.exit_status, 1);
}
