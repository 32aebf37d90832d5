// kaldrun-dump --check on a catalogue of millions of tiny languages must take
// memory in proportion to the file, not to the number of languages: it runs
// here with its address space limited to three times the file's size plus an
// allowance for the program's own mappings, and must finish.

#include "support/catalogue_bytes.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALDRUN_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KALDRUN_UNDER_ADDRESS_SANITIZER 1
#endif

namespace {

// Just under 32 MiB: the file is read into a buffer that grows by doubling,
// and a file just over a power of two would leave its last doubling nearly
// empty, which is not what this test is about.
constexpr std::size_t file_size_target = 32u * 1024 * 1024 - 16;
// The program's code, its libraries, stack and the C library's own buffers.
constexpr std::uint64_t program_allowance = 64u * 1024 * 1024;

TEST(DumpCheckMemory, MillionsOfTinyLanguagesFitInThreeTimesTheFile)
{
#ifdef KALDRUN_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot bound the program";
#endif
    // Entries of 7 bytes: code, block length 3, end record.
    const std::string tiny_english = catalogue_entry("EN", end_record);
    const std::string tiny_french = catalogue_entry("FR", end_record);
    const std::size_t french_count = (file_size_target - catalogue_signature_bytes.size()) / tiny_french.size() - 1;
    std::string catalogue = catalogue_signature_bytes + tiny_english;
    catalogue.reserve(catalogue.size() + french_count * tiny_french.size());
    for (std::size_t i = 0; i < french_count; ++i) catalogue += tiny_french;

    ScratchDirectory scratch;
    scratch.write_file("tanglor.lng", catalogue);
    const std::uint64_t limit = 3 * std::uint64_t{catalogue.size()} + program_allowance;
    const ProgramResult result =
        run_program(KALDRUN_DUMP_BINARY, {"--check", "tanglor.lng"}, scratch.path(), "/dev/null", limit);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0) << "(-1: killed by a signal, as when an allocation failed)";
}

} // namespace
