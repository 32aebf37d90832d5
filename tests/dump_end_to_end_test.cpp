// End-to-end cases of kaldrun-dump: each one runs the built program in a
// fresh scratch directory, after kaldrun itself where the case compiles a
// project first, and compares standard output, standard error and the exit
// status byte for byte with what the case states.

#include "support/catalogue_bytes.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string usage = "usage: kaldrun-dump [-C DIR] [--charset CPnnn] [--lang XX | --check [--json]\n"
                          "                    [--strict] [--require-complete]] FILE\n";

// The worked example: EN at 4 (block at 8, 29 bytes), FR at 37 (block at 41,
// 18 bytes).
const std::string en_entry = catalogue_entry("EN", record(0x0100, "File not found") + record(0x0205, "Done") + end_record);
const std::string fr_entry = catalogue_entry("FR", record(0x0100, "Introuvable") + end_record);
const std::string worked_example = catalogue_signature_bytes + en_entry + fr_entry;

// Greek in CP737 that swaps EN's conversions: "%u αρχεία: %s".
const std::string greek_example =
    catalogue_signature_bytes + catalogue_entry("EN", record(0x0101, "%s: %u files") + end_record)
    + catalogue_entry("GR", record(0x0101, "%u \x98\xA8\xAE\x9C\xE5\x98: %s") + end_record);

// A file the harness creates in the scratch directory before the run; its path is relative to that
// directory.
struct File {
    fs::path path;
    std::string bytes;
    // When set, bytes is ignored and an empty directory is made at path instead, which gives the
    // cases that find a directory where a file should be.
    bool is_directory = false;
};

// Builds a File of the given bytes, for use in a DumpCase's set_up list.
File file(fs::path path, std::string bytes) { return {std::move(path), std::move(bytes), false}; }
// Builds a File that stands for a directory; its bytes stay empty.
File directory(fs::path path) { return {std::move(path), {}, true}; }

// One end-to-end run of kaldrun-dump: the scratch contents, an optional kaldrun run that compiles
// them, the dump's arguments, and the exact output, error text and exit status expected.
struct DumpCase {
    // Also the gtest name of the case, so it must stay unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::vector<File> set_up;
    std::vector<std::string> compile_first;  // kaldrun's arguments, run first when not empty
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string standard_error;
    int exit_status;
    bool output_to_full_disk = false;  // standard output is /dev/full
    // For help and JSON output, where only the start is checked: the first bytes of standard
    // output must equal standard_output, and anything after them is accepted.
    bool output_is_prefix = false;     // standard output only starts with the text given
};

// gtest calls this to print a parameter in a failure message, so a failing case shows its name
// rather than a dump of its bytes.
void PrintTo(const DumpCase& c, std::ostream* out) { *out << c.name; }

// Usage errors all end with the hint line and exit status 2, and standard output stays empty.
DumpCase usage_error(std::string name, std::vector<std::string> arguments, const std::string& problem)
{
    // The file exists: a usage error is found before any file is read.
    return {std::move(name), {file("tanglor.lng", worked_example)}, {}, std::move(arguments), "",
            "kaldrun-dump: " + problem + "\nTry 'kaldrun-dump --help'.\n", 2};
}

// Built anew by each call; INSTANTIATE_TEST_SUITE_P below calls it once to get the list of cases.
std::vector<DumpCase> dump_cases()
{
    // The worked example is 59 bytes: the 4-byte signature, EN's 4-byte header and 29-byte block
    // ending at 37, then FR's header and 18-byte block ending at 59.
    const std::vector<File> example = {file("tanglor.lng", worked_example)};
    // Cutting the worked example to 58 bytes drops the last byte of FR's block, so the damage is
    // reported at offset 41, where that block starts.
    const std::string cut_short = "kaldrun-dump: tanglor.lng: error: catalogue file: language block cut short at offset 41\n";

    // A project whose FR lacks two messages and has one of its own, and whose
    // PL repeats one.
    const std::vector<File> project = {
        file("NLS/TANGLOR.EN", "# reference\r\n1.0:File not found\r\n1.1:Usage\r\n2.5:Done\r\n3.0:Abort\r\n"),
        file("NLS/TANGLOR.FR", "1.0:Introuvable\r\n2.5:Fini\r\n9.9:En plus\r\n"),
        file("NLS/TANGLOR.PL", "1.0:a\n1.1:b\n2.5:c\n3.0:d\n1.1:b again\n"),
    };

    // The offsets in these findings follow from the block layouts, where each record takes its
    // text length plus 4 bytes and the end record 3. In the project, EN's block starts at 8, so
    // 1.1 is at 26 and 3.0 at 43. FR's block starts at 59, which puts 9.9 at 82. In PL's block,
    // starting at 100, the second 1.1 is at 120 and the first at 105.
    return {
        // --- Listing.
        {"ListsCatalogue", example, {}, {"tanglor.lng"},
         "# catalogue file, 2 languages\n"
         "\n"
         "# EN: block length 29, 2 messages\n"
         "1.0:File not found\n"
         "2.5:Done\n"
         "\n"
         "# FR: block length 18, 1 message\n"
         "1.0:Introuvable\n",
         "", 0},
        {"ListsDefaultFile", {file("DEFAULT.LNG", en_entry)}, {}, {"DEFAULT.LNG"},
         "# default catalogue file, 1 language\n"
         "\n"
         "# EN: block length 29, 2 messages\n"
         "1.0:File not found\n"
         "2.5:Done\n",
         "", 0},
        {"ListsSignatureAlone", {file("tanglor.lng", catalogue_signature_bytes)}, {}, {"tanglor.lng"},
         "# catalogue file, 0 languages\n", "", 0},

        // --- One language as source.
        {"LangUpperCase", example, {}, {"--lang", "FR", "tanglor.lng"}, "1.0:Introuvable\n", "", 0},
        {"LangLowerCase", example, {}, {"--lang", "fr", "tanglor.lng"}, "1.0:Introuvable\n", "", 0},
        {"LangMixedCase", example, {}, {"--lang", "eN", "tanglor.lng"}, "1.0:File not found\n2.5:Done\n", "", 0},
        // The code is upper-cased as kaldrun does it: "e{" is stored as E[.
        {"LangUpperCasedLikeTheCompiler", {file("tanglor.lng", catalogue_signature_bytes + catalogue_entry("E[", record(0x0101, "x") + end_record))},
         {}, {"--lang", "e{", "tanglor.lng"}, "1.1:x\n", "", 0},
        {"LangGivenTwice_FirstEntry",
         {file("tanglor.lng", catalogue_signature_bytes + catalogue_entry("FR", record(0x0101, "first") + end_record)
                                  + catalogue_entry("FR", record(0x0101, "second") + end_record))},
         {}, {"--lang", "fr", "tanglor.lng"}, "1.1:first\n", "", 0},
        {"LangWithoutMessages", {file("tanglor.lng", catalogue_signature_bytes + catalogue_entry("FR", end_record))}, {},
         {"--lang", "fr", "tanglor.lng"}, "", "", 0},
        {"LangAbsent", example, {}, {"--lang", "pl", "tanglor.lng"}, "", "kaldrun-dump: tanglor.lng: error: no language PL\n", 1},
        {"LangAfterDoubleDash", {file("-x.lng", worked_example)}, {}, {"--lang", "fr", "--", "-x.lng"},
         "1.0:Introuvable\n", "", 0},

        // --- Check, on what kaldrun compiled.
        {"CheckProject", project, {"en", "fr", "pl"}, {"--check", "tanglor.lng"},
         "catalogue file: valid, 3 languages, compared with EN\n"
         "EN: 4 messages\n"
         "FR: 3 messages\n"
         "  lacks: 1.1 3.0\n"
         "  only here: 9.9\n"
         "tanglor.lng:82: warning: 9.9: not in EN; remove it, or add it to EN first\n"
         "tanglor.lng:26: warning: 1.1: missing from FR; add a translation of this message there\n"
         "tanglor.lng:43: warning: 3.0: missing from FR; add a translation of this message there\n"
         "PL: 5 messages\n"
         "  repeated: 1.1\n"
         "tanglor.lng:120: warning: 1.1: given twice, first at offset 105; only the first is used, remove this one\n",
         "", 0},
        // Conversions: FR swaps EN's; an error makes the exit status 1.
        {"CheckConversionMismatch",
         {file("tanglor.lng", catalogue_signature_bytes + catalogue_entry("EN", record(0x0205, "%s: %u bytes") + end_record)
                                  + catalogue_entry("FR", record(0x0205, "%u octets dans %s") + end_record))},
         {}, {"--check", "tanglor.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 1 message\n"
         "FR: 1 message\n"
         "tanglor.lng:31: error: 2.5: conversions %u %s here, %s %u in EN (tanglor.lng, offset 8)\n",
         "", 1},
        // Warnings alone: 0, and 1 with --strict.
        {"CheckWarningsOnly", example, {}, {"--check", "tanglor.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 2 messages\n"
         "FR: 1 message\n"
         "  lacks: 2.5\n"
         "tanglor.lng:26: warning: 2.5: missing from FR; add a translation of this message there\n",
         "", 0},
        // --strict leaves missing messages warnings; --require-complete
        // makes them errors.
        {"CheckWarningsOnlyStrict", example, {}, {"--check", "--strict", "tanglor.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 2 messages\n"
         "FR: 1 message\n"
         "  lacks: 2.5\n"
         "tanglor.lng:26: warning: 2.5: missing from FR; add a translation of this message there\n",
         "", 0},
        {"CheckWarningsOnlyRequireComplete", example, {}, {"--check", "--require-complete", "tanglor.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 2 messages\n"
         "FR: 1 message\n"
         "  lacks: 2.5\n"
         "tanglor.lng:26: error: 2.5: missing from FR; add a translation of this message there\n",
         "", 1},
        {"CheckStrictMakesOtherWarningsErrors", project, {"en", "fr"}, {"--check", "--strict", "tanglor.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 4 messages\n"
         "FR: 3 messages\n"
         "  lacks: 1.1 3.0\n"
         "  only here: 9.9\n"
         "tanglor.lng:82: error: 9.9: not in EN; remove it, or add it to EN first\n"
         "tanglor.lng:26: warning: 1.1: missing from FR; add a translation of this message there\n"
         "tanglor.lng:43: warning: 3.0: missing from FR; add a translation of this message there\n",
         "", 1},

        // --- Texts through a code page: the findings quote them in UTF-8,
        // and the path, given in UTF-8, is not taken for a text.
        {"CheckCharsetKeepsThePath", {file("κατάλογος.lng", greek_example)}, {},
         {"--check", "--charset", "CP737", "κατάλογος.lng"},
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 1 message\n"
         "GR: 1 message\n"
         "κατάλογος.lng:31: error: 1.1: conversions %u %s here, %s %u in EN (κατάλογος.lng, offset 8)\n",
         "", 1},
        {"CheckJsonToFullDisk", example, {}, {"--check", "--json", "tanglor.lng"}, "",
         "kaldrun-dump: error: cannot write the results: No space left on device\n", 1, true},
        {"CheckProjectDefaultFile", project, {"en", "fr", "pl"}, {"--check", "DEFAULT.LNG"},
         "default catalogue file: valid, 1 language, compared with EN\n"
         "EN: 4 messages\n",
         "", 0},

        // --- Damaged files: nothing is written, in any mode, even for a
        // language that lies before the damage.
        {"DamagedListing", {file("tanglor.lng", worked_example.substr(0, 58))}, {}, {"tanglor.lng"}, "", cut_short, 1},
        {"DamagedCheck", {file("tanglor.lng", worked_example.substr(0, 58))}, {}, {"--check", "tanglor.lng"}, "", cut_short, 1},
        {"DamagedLang", {file("tanglor.lng", worked_example.substr(0, 58))}, {}, {"--lang", "en", "tanglor.lng"}, "", cut_short, 1},
        {"DamagedDefaultFile", {file("DEFAULT.LNG", en_entry + fr_entry)}, {}, {"DEFAULT.LNG"}, "",
         "kaldrun-dump: DEFAULT.LNG: error: default catalogue file: bytes after the default catalogue entry at offset 33\n", 1},
        {"EmptyFile", {file("empty.lng", "")}, {}, {"empty.lng"}, "",
         "kaldrun-dump: empty.lng: error: catalogue file: bad signature at offset 0\n", 1},

        // --- Files that cannot be read.
        {"MissingFile", {}, {}, {"nothere.lng"}, "", "kaldrun-dump: nothere.lng: error: cannot open: No such file or directory\n", 1},
        {"DirectoryInTheWay", {directory("tanglor.lng")}, {}, {"tanglor.lng"}, "", "kaldrun-dump: tanglor.lng: error: cannot read: Is a directory\n", 1},
        {"EndlessDevice", {}, {}, {"--check", "/dev/zero"}, "",
         "kaldrun-dump: /dev/zero: error: larger than 67108864 bytes, the most that kaldrun-dump reads\n", 1},
        {"OutputToFullDisk", example, {}, {"tanglor.lng"}, "", "kaldrun-dump: error: cannot write the results: No space left on device\n", 1, true},

        // --- Usage.
        {"Help", example, {}, {"--help"}, usage, "", 0, false, true},
        {"HelpWinsOverOtherWords", example, {}, {"--check", "--help"}, usage, "", 0, false, true},
        usage_error("NoArguments", {}, "no file given"),
        usage_error("OptionWithoutFile", {"--check"}, "no file given"),
        usage_error("TwoFiles", {"tanglor.lng", "DEFAULT.LNG"}, "more than one file given: 'DEFAULT.LNG'"),
        usage_error("UnknownOption", {"--list", "tanglor.lng"}, "unknown option '--list'"),
        usage_error("LangWithoutCode", {"--lang"}, "option '--lang' needs a value"),
        usage_error("LangCodeOfThreeLetters", {"--lang", "eng", "tanglor.lng"},
                    "'eng' is not a language code: give its two letters, as fr or PL"),
        usage_error("LangCodeEmpty", {"--lang=", "tanglor.lng"},
                    "'' is not a language code: give its two letters, as fr or PL"),
        usage_error("LangAndCheck", {"--lang", "fr", "--check", "tanglor.lng"},
                    "options '--lang' and '--check' exclude each other"),
        usage_error("LangTwice", {"--lang=fr", "--lang", "fr", "tanglor.lng"}, "option '--lang' given twice"),
        usage_error("JsonWithoutCheck", {"--json", "tanglor.lng"}, "option '--json' goes with '--check' only"),
        usage_error("StrictWithLang", {"--strict", "--lang", "fr", "tanglor.lng"},
                    "option '--strict' goes with '--check' only"),
        usage_error("RequireCompleteWithoutCheck", {"--require-complete", "tanglor.lng"},
                    "option '--require-complete' goes with '--check' only"),
        usage_error("CheckWithValue", {"--check=yes", "tanglor.lng"}, "option '--check' takes no value"),
        usage_error("CharsetWithoutCodePage", {"--charset"}, "option '--charset' needs a value"),
        usage_error("CharsetTwice", {"--charset", "CP850", "--charset=CP850", "tanglor.lng"},
                    "option '--charset' given twice"),
        // Worded as kaldrun-po words it; a name is whole ("CP0850" is none).
        usage_error("CharsetUnknown", {"--charset", "CP0850", "tanglor.lng"},
                    "unknown code page 'CP0850'; the code pages are CP437, CP737, CP775, CP850, CP852, CP855, "
                    "CP857, CP858, CP860, CP861, CP862, CP863, CP865, CP866, CP869"),
        usage_error("CharsetUtf8", {"--check", "--charset", "UTF-8", "tanglor.lng"},
                    "unknown code page 'UTF-8'; the code pages are CP437, CP737, CP775, CP850, CP852, CP855, "
                    "CP857, CP858, CP860, CP861, CP862, CP863, CP865, CP866, CP869"),

        // --- Options anywhere before "--", and a flag given twice is one.
        {"OptionsAfterTheFile", example, {}, {"tanglor.lng", "--lang=FR"}, "1.0:Introuvable\n", "", 0},
        {"CheckTwiceIsOnce", example, {}, {"--check", "tanglor.lng", "--check", "--json", "--json"},
         "{", "", 0, false, true},
        {"DashDashFileNamedLikeAnOption", {file("--check", worked_example)}, {}, {"--lang", "fr", "--", "--check"},
         "1.0:Introuvable\n", "", 0},
        {"ShortHelp", example, {}, {"-h"}, usage, "", 0, false, true},
        {"ShortVersion", example, {}, {"-V"}, "kaldrun-dump " KALDRUN_VERSION "\n", "", 0},
        {"HelpToFullDisk", example, {}, {"--help"}, "", "kaldrun-dump: error: cannot write the results: No space left on device\n", 1, true},
        {"VersionToFullDisk", example, {}, {"-V"}, "", "kaldrun-dump: error: cannot write the results: No space left on device\n", 1, true},

        // --- -C: the file is taken from the directory entered.
        {"DirectoryOption", {file("project/tanglor.lng", worked_example)}, {}, {"-C", "project", "--lang", "fr", "tanglor.lng"},
         "1.0:Introuvable\n", "", 0},
        {"DirectoryOptionJoined", {file("a/b/tanglor.lng", worked_example)}, {}, {"--lang=fr", "-Ca", "tanglor.lng", "--directory=b"},
         "1.0:Introuvable\n", "", 0},
        {"DirectoryMissing", example, {}, {"-C", "nothere", "tanglor.lng"}, "",
         "kaldrun-dump: nothere: error: cannot change to this directory: No such file or directory\n", 1},
        {"DirectoryIsAFile", example, {}, {"-C", "tanglor.lng", "tanglor.lng"}, "",
         "kaldrun-dump: tanglor.lng: error: cannot change to this directory: Not a directory\n", 1},
    };
}

// Each DumpCase from dump_cases() becomes one instance of Run.
class DumpEndToEnd : public testing::TestWithParam<DumpCase> {};

TEST_P(DumpEndToEnd, Run)
{
    // The case is a copy held by gtest, so the reference is valid for the whole test.
    const DumpCase& c = GetParam();
    // A fresh directory per case, so no file made or compiled by one case is seen by another.
    ScratchDirectory scratch;
    for (const File& f : c.set_up) {
        // create_directories also makes any missing parents, and writes no file there.
        if (f.is_directory) fs::create_directories(scratch.path() / f.path);
        else scratch.write_file(f.path, f.bytes);
    }
    // Only the project cases compile first; they list kaldrun's language codes here, and kaldrun
    // writes tanglor.lng and DEFAULT.LNG into the same directory.
    if (!c.compile_first.empty()) {
        const ProgramResult compiled = run_program(KALDRUN_BINARY, c.compile_first, scratch.path());
        // ASSERT ends the case at once, since checking the dump makes no sense without a
        // catalogue; kaldrun's output goes into the failure message.
        ASSERT_EQ(compiled.exit_status, 0) << compiled.standard_output;
    }

    // /dev/full refuses every write with "No space left on device", so each of those cases expects
    // exactly that message on standard error and status 1.
    const ProgramResult result =
        run_program(KALDRUN_DUMP_BINARY, c.arguments, scratch.path(), c.output_to_full_disk ? "/dev/full" : "");

    if (c.output_is_prefix) {
        // substr is safe even when the output is shorter than the expected prefix, and then the
        // comparison fails.
        EXPECT_EQ(result.standard_output.substr(0, c.standard_output.size()), c.standard_output);
    } else {
        EXPECT_EQ(result.standard_output, c.standard_output);
    }
    // Standard error is always compared whole, including in the prefix cases, where it must stay
    // empty.
    EXPECT_EQ(result.standard_error, c.standard_error);
    EXPECT_EQ(result.exit_status, c.exit_status);
}

// The lambda gives each instance the case's own name instead of a number, so a failure names the
// case.
INSTANTIATE_TEST_SUITE_P(Cases, DumpEndToEnd, testing::ValuesIn(dump_cases()),
                         [](const testing::TestParamInfo<DumpCase>& info) { return info.param.name; });

// With standard output closed the catalogue would be opened as descriptor 1,
// read-only, and the listing written to it would fail; with standard error
// closed too, the failure's message would go to the same file. The closed
// descriptors are opened on the null device first, so nothing reaches the
// file, and the listing that went nowhere fails the run, as a full disk does.
TEST(DumpStart, ClosedStandardOutputIsAFailure)
{
    // One catalogue is shared by all four runs, which is why the last check in the loop confirms
    // that no run has changed it.
    ScratchDirectory scratch;
    scratch.write_file("tanglor.lng", worked_example);
    // First only standard output closed, then standard error as well, each tried with a listing
    // and with --check.
    for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"tanglor.lng"}, std::vector<std::string>{"--check", "tanglor.lng"}}) {
            // The closed descriptors are missing when kaldrun-dump starts, so its own first open
            // could take one of them.
            const ProgramResult result = run_program(KALDRUN_DUMP_BINARY, arguments, scratch.path(), {}, 0, closed);
            // With standard error still open the write failure is reported there; with both closed
            // it has nowhere to go, so nothing is captured.
            EXPECT_EQ(result.standard_error,
                      closed.size() == 1 ? "kaldrun-dump: error: cannot write the results: Bad file descriptor\n" : "")
                << arguments.front() << ", " << closed.size() << " closed";
            // The exit status alone shows the failure when no message can be seen.
            EXPECT_EQ(result.exit_status, 1) << arguments.front() << ", " << closed.size() << " closed";
            // The catalogue keeps its exact bytes, which shows that neither the listing nor a
            // message was written into it.
            EXPECT_EQ(scratch.read_file("tanglor.lng"), std::optional<std::string>(worked_example));
        }
    }
}

} // namespace

// "-" reads the catalogue from standard input, here a pipe that delivers it
// in pieces: every mode writes what the same file by name gives, and a
// message names the input "(standard input)".
TEST(DumpStandardInput, PipeGivesWhatTheFileGives)
{
    // The Greek example makes --check find an error, so the check mode exits with 1 both ways and
    // that status is compared too.
    ScratchDirectory scratch;
    scratch.write_file("tanglor.lng", greek_example);
    // The same 58-byte cut as in the damaged-file cases, so the same offset 41 is expected from
    // standard input.
    scratch.write_file("damaged.lng", worked_example.substr(0, 58));
    const std::string dump = KALDRUN_DUMP_BINARY;
    // The three modes are listing, one language, and a check through a code page.
    const std::vector<std::vector<std::string>> modes = {{}, {"--lang", "gr"}, {"--check", "--charset", "CP737"}};
    for (const std::vector<std::string>& mode : modes) {
        std::vector<std::string> by_name = mode;
        by_name.push_back("tanglor.lng");
        // The run by name gives the expected bytes and status for this mode.
        const ProgramResult from_file = run_program(KALDRUN_DUMP_BINARY, by_name, scratch.path());
        // head sends the first 20 bytes and, after the pause, tail -c +21 sends from the 21st byte
        // on, so the reader gets the file in two pieces but loses no byte.
        std::string command = "(head -c 20 tanglor.lng; sleep 0.1; tail -c +21 tanglor.lng) | '" + dump + "'";
        // The mode's words go after the quoted program path and before "-", the same order as in
        // the run by name.
        for (const std::string& word : mode) command += " " + word;
        command += " -";
        const ProgramResult from_pipe = run_program("/bin/sh", {"-c", command}, scratch.path());
        std::string expected = from_file.standard_output;
        // --check names its input in each finding.
        for (std::size_t at = expected.find("tanglor.lng"); at != std::string::npos; at = expected.find("tanglor.lng", at)) {
            // 11 is the length of "tanglor.lng". The search resumes at the replacement's start,
            // but "(standard input)" holds no match, so the loop cannot find it again.
            expected.replace(at, 11, "(standard input)");
        }
        // Only standard output is compared here; in these modes both runs are expected to write
        // nothing to standard error.
        EXPECT_EQ(from_pipe.standard_output, expected) << command;
        EXPECT_EQ(from_pipe.exit_status, from_file.exit_status) << command;
        // Without this, two empty outputs would pass the comparison above.
        EXPECT_FALSE(from_file.standard_output.empty()) << command;
    }
    // A redirect, not a pipe, feeds the damaged file, and the message must still name the input
    // "(standard input)".
    const ProgramResult damaged = run_program("/bin/sh", {"-c", "'" + dump + "' - < damaged.lng"}, scratch.path());
    EXPECT_EQ(damaged.standard_error,
              "kaldrun-dump: (standard input): error: catalogue file: language block cut short at offset 41\n");
    // Damage fails the run the same way whether the catalogue comes by name or on standard input.
    EXPECT_EQ(damaged.exit_status, 1);
}
