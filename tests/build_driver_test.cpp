/*
 * Checks that run_build gets its block buffer only through the allocation function it is given. A
 * function that refuses must end the run with "out of memory" and status 1, with no file written
 * or changed. A counting function must see a single request of 65500 bytes for three language
 * arguments.
 */
#include "driver/build_driver.h"

#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

unsigned char* refuse(std::size_t) { return nullptr; }

// The one fault the operating system cannot be made to produce: a refused
// allocation, through the driver's seam for it.
TEST(BuildDriver, RefusedBlockBufferTouchesNoFile)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", "1.0:a\n");
    scratch.write_file("tanglor.lng", "old catalogue");
    // The driver reaches the scratch files only because the scratch directory is made current, and
    // it stays current for the test's scope.
    const CurrentDirectoryChange in_scratch(scratch.path());

    const char* arguments[] = {"kaldrun", "en"};
    testing::internal::CaptureStdout();
    const int exit_status = run_build(arguments, refuse);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out of memory\n");
    EXPECT_EQ(exit_status, 1);
    EXPECT_EQ(scratch.read_file("tanglor.lng"), "old catalogue");
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "DEFAULT.LNG"));
}

TEST(BuildDriver, BlockBufferIsOneRequestOf65500Bytes)
{
    // These are static so that the capture-free lambda can reach them, and they are reset at each
    // run because statics outlive it.
    static std::size_t requests;
    static std::size_t requested_size;
    requests = 0;
    requested_size = 0;
    const auto counting = [](std::size_t size) -> unsigned char* {
        ++requests;
        requested_size = size;
        return request_block_buffer(size);
    };
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", "1.0:a\n");
    scratch.write_file("NLS/TANGLOR.FR", "1.0:b\n");
    const CurrentDirectoryChange in_scratch(scratch.path());

    const char* arguments[] = {"kaldrun", "en", "fr", "en"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_build(arguments, counting), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(requests, 1u);
    EXPECT_EQ(requested_size, 65500u);
}

} // namespace
