// The companion tools of the Windows build, run under wine on file names and
// words outside any ANSI code page, against the same runs of the tools built
// here: what each prints, its exit status and every file of the project after
// the runs must be the same, byte for byte. Inside the tools every name is
// UTF-8 on both systems; only the Windows platform layer turns it into the
// UTF-16 of Windows' calls and back.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One run of a tool: its name in both builds and its words.
struct Step {
    std::string tool;  // "kaldrun-dump", "kaldrun-check" or "kaldrun-po"
    std::vector<std::string> words;
};

struct NamesCase {
    std::string name;
    // Files made in both projects before the runs, beside the example's NLS:
    // a copy of the compiled example catalogue under each name, and the
    // directories.
    std::vector<std::string> catalogues;
    std::vector<std::string> directories;
    std::vector<std::string> extra_sources;  // files in NLS, holding a copy of TANGLOR.FR
    std::vector<Step> steps;
    // Words of the Linux output that Windows gives otherwise, each with the
    // reason in the case's comment.
    std::vector<std::pair<std::string, std::string>> windows_words = {};
};

// text with every Linux wording of names_case replaced by its Windows one.
std::string in_windows_words(std::string text, const NamesCase& names_case)
{
    for (const auto& [linux_words, windows_words] : names_case.windows_words) {
        for (std::size_t at = text.find(linux_words); at != std::string::npos;
             at = text.find(linux_words, at + windows_words.size())) {
            text.replace(at, linux_words.size(), windows_words);
        }
    }
    return text;
}

// A case by its name in gtest's messages.
void PrintTo(const NamesCase& names_case, std::ostream* stream) { *stream << names_case.name; }

std::string linux_tool(const std::string& tool)
{
    if (tool == "kaldrun-dump") return KALDRUN_DUMP_BINARY;
    if (tool == "kaldrun-check") return KALDRUN_CHECK_BINARY;
    return KALDRUN_PO_BINARY;
}

// Windows' text-mode standard output and error put a CR before each LF.
std::string with_carriage_returns(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// kaldrun-check names a source by the path it opened: NLS\TANGLOR.XX on
// Windows (in JSON with its backslash escaped), NLS/TANGLOR.XX here.
std::string with_linux_source_paths(std::string text)
{
    for (const std::string_view windows : {std::string_view("NLS\\\\"), std::string_view("NLS\\")}) {
        for (std::size_t at = text.find(windows); at != std::string::npos; at = text.find(windows, at + 4)) {
            text.replace(at, windows.size(), "NLS/");
        }
    }
    return text;
}

void make_project(const fs::path& project, const NamesCase& names_case, const std::string& catalogue)
{
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", project / "NLS", fs::copy_options::recursive);
    for (const std::string& name : names_case.catalogues) ASSERT_TRUE(write_file_bytes(project / name, catalogue));
    for (const std::string& name : names_case.directories) fs::create_directories(project / name);
    for (const std::string& name : names_case.extra_sources) {
        fs::copy_file(project / "NLS" / "TANGLOR.FR", project / "NLS" / name);
    }
}

// Polish, Cyrillic and Greek: none of them fits the ANSI code page that wine
// gives a C.UTF-8 locale (1252), and no one code page holds them all.
const std::vector<NamesCase> names_cases = {
    {"dump_listing_and_check_of_a_polish_name", {"łódź.lng"}, {}, {},
     {{"kaldrun-dump", {"łódź.lng"}},
      {"kaldrun-dump", {"--lang", "pl", "łódź.lng"}},
      {"kaldrun-dump", {"--check", "łódź.lng"}},
      {"kaldrun-dump", {"żółw.lng"}}}},  // missing: its name in the message
    {"dump_json_of_a_greek_catalogue", {"κατάλογος.lng"}, {}, {},
     {{"kaldrun-dump", {"--check", "--json", "κατάλογος.lng"}},
      {"kaldrun-dump", {"κατάλογος.lng", "Ελληνικά.lng"}}}},  // a usage error naming a word
    // The code's bytes, upper-cased one by one, are no UTF-8: here the name
    // is simply not there, while Windows, whose names are UTF-16, refuses it
    // as a name no file can have (and never takes it for a missing file).
    {"check_json_of_a_greek_source_name", {}, {}, {"TANGLOR.Ω"},
     {{"kaldrun-check", {"--json"}},
      {"kaldrun-check", {}},
      {"kaldrun-check", {"--json", "Ωμ"}}},  // four bytes, no code: a usage error naming it
     {{"unreadable: the source is missing", "unreadable: cannot open: Invalid argument"}}},
    {"po_export_and_import_through_a_cyrillic_directory", {}, {"дир"}, {},
     {{"kaldrun-po", {"export", "-o", "дир/po"}},
      {"kaldrun-po", {"import", "дир/po/fr.po", "дир/po/pl.po"}},
      {"kaldrun-po", {"export", "--force", "-o", "дир/ещё", "fr"}},  // a directory made
      {"kaldrun-po", {"export", "-o", "нет/po"}},                    // its parent missing: refused
      {"kaldrun-po", {"import", "дир/po/де.po"}}}},                  // a PO file that is not there
};

class WindowsNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(WindowsNames, SameAsHere)
{
    const char* windows_directory = std::getenv("KALDRUN_WINDOWS_DIRECTORY");
    const char* wine = std::getenv("KALDRUN_WINE");
    ASSERT_TRUE(windows_directory != nullptr && wine != nullptr) << "no Windows build to compare with";
    const NamesCase& names_case = GetParam();

    // The catalogue of the example, compiled here once for both projects.
    ScratchDirectory compiled;
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", compiled.path() / "NLS", fs::copy_options::recursive);
    ASSERT_EQ(run_program(KALDRUN_BINARY, {"en", "fr", "pl"}, compiled.path()).exit_status, 0);
    const std::string catalogue = compiled.read_file("tanglor.lng").value_or("");
    ASSERT_FALSE(catalogue.empty());

    ScratchDirectory here;
    ScratchDirectory windows;
    make_project(here.path(), names_case, catalogue);
    make_project(windows.path(), names_case, catalogue);
    for (const Step& step : names_case.steps) {
        SCOPED_TRACE(step.tool + " " + ::testing::PrintToString(step.words));
        const ProgramResult on_linux = run_program(linux_tool(step.tool), step.words, here.path());
        std::vector<std::string> wine_words{(fs::path(windows_directory) / (step.tool + ".exe")).string()};
        wine_words.insert(wine_words.end(), step.words.begin(), step.words.end());
        const ProgramResult on_windows = run_program(wine, wine_words, windows.path());
        EXPECT_EQ(with_linux_source_paths(on_windows.standard_output),
                  with_carriage_returns(in_windows_words(on_linux.standard_output, names_case)));
        EXPECT_EQ(with_linux_source_paths(on_windows.standard_error),
                  with_carriage_returns(in_windows_words(on_linux.standard_error, names_case)));
        EXPECT_EQ(on_windows.exit_status, on_linux.exit_status);
    }
    EXPECT_EQ(files_under(windows.path()), files_under(here.path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsNames, ::testing::ValuesIn(names_cases),
                         [](const ::testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

} // namespace
