// The system's reason after a failed file operation, across the companion
// tools: each fault is made for real in a scratch directory (a missing file,
// a link loop, a directory in the way, a name too long for a new file beside
// it), and the tool must tell it in strerror's words, in its own voice.
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Stream { output, error };

struct ReasonCase {
    const char* name;
    std::function<void(const ScratchDirectory&)> set_up;
    const char* program;
    std::vector<std::string> arguments;
    Stream stream;         // where the line is told
    std::string told;      // a whole line of that stream
    int exit_status;
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

void example_sources(const ScratchDirectory& scratch)
{
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
}

// The example's French, exported, and its PO file renamed to a name whose
// merge base fits a file name but whose new file beside it does not (a
// name is at most 255 bytes).
void long_po_name(const ScratchDirectory& scratch)
{
    example_sources(scratch);
    ASSERT_EQ(run_program(KALDRUN_PO_BINARY, {"export", "fr"}, scratch.path()).exit_status, 0);
    fs::rename(scratch.path() / "po/fr.po", scratch.path() / "po" / (std::string(247, 'f') + ".po"));
}

class SystemReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(SystemReason, IsTold)
{
    const ReasonCase& c = GetParam();
    ScratchDirectory scratch;
    c.set_up(scratch);
    const ProgramResult result = run_program(c.program, c.arguments, scratch.path());
    const std::string& stream = c.stream == Stream::output ? result.standard_output : result.standard_error;
    EXPECT_NE(("\n" + stream).find("\n" + c.told + "\n"), std::string::npos) << stream;
    EXPECT_EQ(result.exit_status, c.exit_status) << result.standard_error;
}

const std::string long_base = "po/" + std::string(247, 'f') + ".base";

INSTANTIATE_TEST_SUITE_P(
    Tools, SystemReason,
    testing::Values(
        ReasonCase{"DumpMissing", [](const ScratchDirectory&) {}, KALDRUN_DUMP_BINARY, {"x.lng"}, Stream::error,
                   "kaldrun-dump: x.lng: error: cannot open: No such file or directory", 1},
        ReasonCase{"DumpLinkLoop",
                   [](const ScratchDirectory& s) { fs::create_symlink("x.lng", s.path() / "x.lng"); },
                   KALDRUN_DUMP_BINARY, {"x.lng"}, Stream::error,
                   "kaldrun-dump: x.lng: error: cannot open: Too many levels of symbolic links", 1},
        ReasonCase{"DumpDirectory", [](const ScratchDirectory& s) { fs::create_directory(s.path() / "x.lng"); },
                   KALDRUN_DUMP_BINARY, {"--check", "x.lng"}, Stream::error,
                   "kaldrun-dump: x.lng: error: cannot read: Is a directory", 1},
        // The report names what the source is; a missing one stays apart.
        ReasonCase{"CheckLinkLoop",
                   [](const ScratchDirectory& s) {
                       example_sources(s);
                       fs::remove(s.path() / "NLS/TANGLOR.FR");
                       fs::create_symlink("TANGLOR.FR", s.path() / "NLS/TANGLOR.FR");
                   },
                   KALDRUN_CHECK_BINARY, {"fr"}, Stream::output,
                   "NLS/TANGLOR.FR: error: unreadable: cannot open: Too many levels of symbolic links",
                   1},
        ReasonCase{"CheckMissing", example_sources, KALDRUN_CHECK_BINARY, {"it"}, Stream::output,
                   "NLS/TANGLOR.IT: error: unreadable: the source is missing", 1},
        ReasonCase{"CheckSourcesInAFile",
                   [](const ScratchDirectory& s) { s.write_file("NLS", "not a directory"); },
                   KALDRUN_CHECK_BINARY, {}, Stream::error,
                   "kaldrun-check: NLS: warning: cannot list the language sources: Not a directory", 1},
        ReasonCase{"PoSourceLinkLoop",
                   [](const ScratchDirectory& s) {
                       example_sources(s);
                       fs::remove(s.path() / "NLS/TANGLOR.EN");
                       fs::create_symlink("TANGLOR.EN", s.path() / "NLS/TANGLOR.EN");
                   },
                   KALDRUN_PO_BINARY, {"export"}, Stream::error,
                   "kaldrun-po: NLS/TANGLOR.EN: error: cannot open: Too many levels of symbolic links", 1},
        ReasonCase{"PoOutputDirectoryWithoutParent", example_sources, KALDRUN_PO_BINARY,
                   {"export", "-o", "no/such/po"}, Stream::error,
                   "kaldrun-po: no/such/po: error: cannot create this directory: No such file or directory (its "
                   "parent must exist and be writable)",
                   1},
        ReasonCase{"PoNewFileNameTooLong", long_po_name, KALDRUN_PO_BINARY,
                   {"import", "--lang", "fr", "po/" + std::string(247, 'f') + ".po"}, Stream::error,
                   "kaldrun-po: " + long_base +
                       ": error: cannot be written: no new file can be created beside it: File name too long; it is "
                       "left as it was; NLS/TANGLOR.FR is written, and the next run compares it with the PO file as "
                       "if it had been edited",
                   1}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

} // namespace
