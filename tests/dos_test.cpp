// KALDRUN.COM under DOSBox, at DOS's own limits: the command tail of 126
// bytes, and less free memory than the run needs. And the example project,
// compiled by it and by the Linux build to the same bytes.

#include "support/dosbox_run.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path dos_binary = KALDRUN_DOS_BINARY;
const std::string signature = "TgK\x1B";
const std::string en_source = "1.0:File not found\r\n";
// EN, block length 21: 1.0 "File not found" (18 bytes) and the end record.
const std::string en_entry = std::string("EN\x15\x00", 4) + std::string("\x00\x01\x0F", 3) + "File not found"
                             + std::string("\x00\x00\x00\x00", 4);
const std::string computed_en = "computed EN lang block of 21 bytes\r\r\n";
const std::string cut_refusal = "ERR: command line too long for DOS, codes may be cut off\r\n";

// The file of that name in any case (DOS writes upper-case names).
std::optional<std::string> read_any_case(const ScratchDirectory& scratch, const std::string& name)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        std::string found = entry.path().filename().string();
        std::string wanted = name;
        for (std::string* text : {&found, &wanted}) {
            for (char& c : *text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        if (found == wanted) return scratch.read_file(entry.path().filename());
    }
    return std::nullopt;
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(DosExample, SameBytesAsTheLinuxBuild)
{
    const std::vector<std::string> codes = {"en", "fr", "pl"};
    ScratchDirectory on_linux;
    ScratchDirectory on_dos;
    for (const ScratchDirectory* scratch : {&on_linux, &on_dos}) {
        fs::copy(KALDRUN_EXAMPLES_DIR, scratch->path(), fs::copy_options::recursive);
    }
    const ProgramResult linux_run = run_program(KALDRUN_BINARY, codes, on_linux.path());
    const ProgramResult dos_run = run_in_dosbox(dosbox_setting_from_environment(), dos_binary, codes, on_dos.path());
    ASSERT_EQ(linux_run.exit_status, 0);
    EXPECT_EQ(dos_run.exit_status, 0);
    std::string through_text_stream;
    for (const char c : linux_run.standard_output) through_text_stream += c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(dos_run.standard_output, through_text_stream);
    EXPECT_EQ(read_any_case(on_dos, "tanglor.lng"), on_linux.read_file("tanglor.lng"));
    EXPECT_EQ(read_any_case(on_dos, "DEFAULT.LNG"), on_linux.read_file("DEFAULT.LNG"));
}

// DOS passes at most 126 bytes of command tail, cutting a longer one: " en"
// 42 times fills it, and a 43rd code would be cut off without a trace. A
// full tail is refused unless CMDLINE holds this very line whole.
struct CommandLineCase {
    const char* name;
    int codes;
    std::optional<int> command_line_codes;  // SET CMDLINE= to the line with this many codes
    std::string standard_output;
    int exit_status;
    int entries;  // in tanglor.lng; -1 when it must not exist
};

class DosCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(DosCommandLine, Run)
{
    const CommandLineCase& c = GetParam();
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", en_source);
    const std::vector<std::string> codes(static_cast<std::size_t>(c.codes), "en");
    std::vector<std::string> lines_before;
    if (c.command_line_codes) {
        lines_before.push_back("set CMDLINE=D:\\KALDRUN.COM" + repeated(" en", *c.command_line_codes));
    }
    const ProgramResult result =
        run_in_dosbox(dosbox_setting_from_environment(), dos_binary, codes, scratch.path(), lines_before);
    EXPECT_EQ(result.standard_output, c.standard_output);
    EXPECT_EQ(result.exit_status, c.exit_status);
    const std::optional<std::string> catalogue = read_any_case(scratch, "tanglor.lng");
    if (c.entries < 0) {
        EXPECT_FALSE(catalogue.has_value()) << "a refused run created the catalogue";
        EXPECT_FALSE(read_any_case(scratch, "DEFAULT.LNG").has_value());
    } else {
        EXPECT_EQ(catalogue, signature + repeated(en_entry, c.entries));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tail, DosCommandLine,
    testing::Values(CommandLineCase{"FortyOneCodes_Whole", 41, std::nullopt, repeated(computed_en, 41), 0, 41},
                    CommandLineCase{"FortyTwoCodes_FullTail_Refused", 42, std::nullopt, cut_refusal, 1, -1},
                    CommandLineCase{"FortyThreeCodes_Cut_Refused", 43, std::nullopt, cut_refusal, 1, -1},
                    CommandLineCase{"FortyThreeCodes_WholeInCmdline", 43, 43, repeated(computed_en, 43), 0, 43},
                    CommandLineCase{"FortyTwoCodes_WholeInCmdline", 42, 42, repeated(computed_en, 42), 0, 42},
                    // A CMDLINE of another line (left by a shell for its own
                    // start, say) tells nothing about this one.
                    CommandLineCase{"FortyThreeCodes_OtherCmdline_Refused", 43, 3, cut_refusal, 1, -1}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// DOSBox's LOADFIX takes the given kilobytes of conventional memory before
// it starts the program (about 632 KiB are free): 560 leave room for the
// program (about 43 KiB with its stack) but not for the 65500-byte buffer;
// 600 leave room for its file but not its stack. Either way the run ends
// with the message of refused memory and touches no file. LOADFIX's own
// exit status hides the program's, and its own lines come around it.
class DosMemory : public testing::TestWithParam<int> {};

TEST_P(DosMemory, OutOfMemory_NoFileTouched)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", en_source);
    scratch.write_file("TANGLOR.LNG", "old catalogue");
    const int kilobytes = GetParam();
    const ProgramResult result = run_in_dosbox(dosbox_setting_from_environment(), dos_binary, {"en"},
                                               scratch.path(), {}, "loadfix -" + std::to_string(kilobytes));
    const std::string allocated = std::to_string(kilobytes) + " kb allocated.\r\n";
    EXPECT_EQ(result.standard_output,
              allocated + "out of memory\r\n" + std::to_string(kilobytes) + " kb freed.\r\n");
    EXPECT_EQ(read_any_case(scratch, "tanglor.lng"), "old catalogue");
    EXPECT_FALSE(read_any_case(scratch, "DEFAULT.LNG").has_value());
}

INSTANTIATE_TEST_SUITE_P(Loadfix, DosMemory, testing::Values(560, 600));

} // namespace
