// kaldrun-dump --check on a catalogue of millions of tiny languages must take
// memory in proportion to the file, not to the number of languages: it runs
// here with its address space limited to three times the file's size plus an
// allowance for the program's own mappings, and must finish. Where even that
// is refused, it says so and fails with status 1, as any failed run does.
// Not built under AddressSanitizer (tests/CMakeLists.txt), whose reserved
// address space no RLIMIT_AS can hold.

#include "support/catalogue_bytes.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Just under 32 MiB: the file is read into a buffer that grows by doubling,
// and a file just over a power of two would leave its last doubling nearly
// empty, which is not what this test is about.
constexpr std::size_t file_size_target = 32u * 1024 * 1024 - 16;
// The program's code, its libraries, stack and the C library's own buffers.
constexpr std::uint64_t program_allowance = 64u * 1024 * 1024;

// A catalogue of EN and then FR again and again, of about file_size bytes.
std::string catalogue_of_tiny_languages(std::size_t file_size)
{
    // Entries of 7 bytes: code, block length 3, end record.
    const std::string tiny_english = catalogue_entry("EN", end_record);
    const std::string tiny_french = catalogue_entry("FR", end_record);
    const std::size_t french_count = (file_size - catalogue_signature_bytes.size()) / tiny_french.size() - 1;
    std::string catalogue = catalogue_signature_bytes + tiny_english;
    catalogue.reserve(catalogue.size() + french_count * tiny_french.size());
    for (std::size_t i = 0; i < french_count; ++i) catalogue += tiny_french;
    return catalogue;
}

TEST(DumpCheckMemory, MillionsOfTinyLanguagesFitInThreeTimesTheFile)
{
    const std::string catalogue = catalogue_of_tiny_languages(file_size_target);
    ScratchDirectory scratch;
    scratch.write_file("tanglor.lng", catalogue);
    const std::uint64_t limit = 3 * std::uint64_t{catalogue.size()} + program_allowance;
    const ProgramResult result =
        run_program(KALDRUN_DUMP_BINARY, {"--check", "tanglor.lng"}, scratch.path(), "/dev/null", limit);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0) << "(-1: killed by a signal, as when an allocation failed)";
}

// 16 MiB hold the program but not a 16 MiB file as well.
TEST(DumpCheckMemory, RefusedMemoryIsAFailureWithAMessage)
{
    ScratchDirectory scratch;
    scratch.write_file("tanglor.lng", catalogue_of_tiny_languages(16u * 1024 * 1024));
    const ProgramResult result = run_program(KALDRUN_DUMP_BINARY, {"--check", "tanglor.lng"}, scratch.path(),
                                             "/dev/null", 16u * 1024 * 1024);
    EXPECT_EQ(result.standard_error, "kaldrun-dump: out of memory\n");
    EXPECT_EQ(result.exit_status, 1) << "(-1: killed by a signal, as by an uncaught std::bad_alloc)";
}

} // namespace
