// The runner of the golden cases under tests/cases: one run of it is one
// ctest test, either a case or one property of a case.
//
//   kaldrun_case_runner CASE_FOLDER            the case's run, compared
//   kaldrun_case_runner CASE_FOLDER PROPERTY   one property of that run
//
// A case folder holds cmd (the tool and its arguments, one word per line), an
// optional input/ tree and an optional setup command (both make the scratch
// directory the run starts in), optional properties (one name per line), and
// expected/: stdout, stderr, status, and tree/, the files that the run wrote
// (every other file must be left as it was). tests/README.md describes the
// layout. With KALDRUN_BLESS=1 in the environment the runner rewrites the
// expected files of what it runs instead of comparing, and removes the ones
// that no longer belong to the case.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The case and the property this run of the runner is for (empty: the case's run).
fs::path case_folder;
std::string property;

// The built tools that a cmd or setup file may name, by their names.
const std::map<std::string, fs::path> tool_binaries = {
    {"kaldrun", KALDRUN_BINARY},
    {"kaldrun-check", KALDRUN_CHECK_BINARY},
    {"kaldrun-dump", KALDRUN_DUMP_BINARY},
    {"kaldrun-po", KALDRUN_PO_BINARY},
};

// The properties a case may name in its properties file, and the file of
// expected/ that each keeps (empty: none).
const std::map<std::string, std::string> known_properties = {
    {"json", "json"},
    {"json-valid", ""},
    {"dump-check-agrees", ""},
    {"msgfmt", ""},
};

// The words of a cmd, setup or properties file: one per line, each line as it
// stands (spaces included), the last ended by a newline. Nothing when the
// file is missing.
std::optional<std::vector<std::string>> words_of_file(const fs::path& path)
{
    const std::optional<std::string> text = read_file_bytes(path);
    if (!text) return std::nullopt;
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            words.push_back(text->substr(start));
            break;
        }
        words.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A command of the case: the binary of its first word, and the other words.
struct Command {
    fs::path binary;
    std::vector<std::string> arguments;
};

// Reads the command of file (cmd or setup); records a fatal failure when the
// file is empty or names no built tool.
void read_command(const fs::path& file, Command& command)
{
    const std::optional<std::vector<std::string>> words = words_of_file(file);
    ASSERT_TRUE(words && !words->empty()) << file << " is missing or empty";
    const auto tool = tool_binaries.find(words->front());
    ASSERT_NE(tool, tool_binaries.end()) << file << " names no tool of this build: " << words->front();
    command.binary = tool->second;
    command.arguments.assign(words->begin() + 1, words->end());
}

// The properties the case names (none without a properties file).
std::vector<std::string> declared_properties()
{
    return words_of_file(case_folder / "properties").value_or(std::vector<std::string>{});
}

// Fills scratch as the case's run finds it: a copy of input/, then the setup
// command run there, which must succeed.
void prepare(const ScratchDirectory& scratch)
{
    if (fs::exists(case_folder / "input")) {
        fs::copy(case_folder / "input", scratch.path(), fs::copy_options::recursive);
    }
    if (fs::exists(case_folder / "setup")) {
        Command setup;
        ASSERT_NO_FATAL_FAILURE(read_command(case_folder / "setup", setup));
        const ProgramResult prepared = run_program(setup.binary, setup.arguments, scratch.path());
        ASSERT_EQ(prepared.exit_status, 0) << "the setup failed:\n"
                                           << prepared.standard_output << prepared.standard_error;
    }
}

// The exit status as the status file holds it.
std::string status_text(const ProgramResult& result)
{
    return std::to_string(result.exit_status) + "\n";
}

// Replaces the files under directory with files (relative names); removes
// the directory when there are none.
void write_tree(const fs::path& directory, const std::map<std::string, std::string>& files)
{
    fs::remove_all(directory);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((directory / name).parent_path());
        ASSERT_TRUE(write_file_bytes(directory / name, bytes)) << name;
    }
}

// Compares the scratch directory after the run (after) with what it was
// before (before) and the files expected/tree holds: each of those must be
// there with its bytes, and every other file must be as it was before.
void compare_tree(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    const std::map<std::string, std::string> expected = files_under(case_folder / "expected" / "tree");
    for (const auto& [name, bytes] : expected) {
        const auto found = after.find(name);
        if (found == after.end()) ADD_FAILURE() << name << " is missing after the run";
        else EXPECT_EQ(bytes, found->second) << name;
    }
    for (const auto& [name, bytes] : after) {
        if (expected.contains(name)) continue;
        const auto was = before.find(name);
        if (was == before.end()) ADD_FAILURE() << name << " is there after the run, and not expected";
        else EXPECT_EQ(was->second, bytes) << name << " was changed by the run, and is not in expected/tree";
    }
    for (const auto& [name, bytes] : before) {
        if (!after.contains(name) && !expected.contains(name)) ADD_FAILURE() << name << " was removed by the run";
    }
}

// Rewrites expected/ from the run: its streams and status, and tree/ with
// every file the run wrote (and those tree/ held that are still there); any
// other file of expected/ but those of the declared properties is stale and
// removed.
void bless_run(const ProgramResult& run, const std::map<std::string, std::string>& before,
               const std::map<std::string, std::string>& after)
{
    const fs::path expected = case_folder / "expected";
    const std::map<std::string, std::string> held = files_under(expected / "tree");
    std::map<std::string, std::string> tree;
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (held.contains(name) || was == before.end() || was->second != bytes) tree[name] = bytes;
    }
    fs::create_directories(expected);
    ASSERT_NO_FATAL_FAILURE(write_tree(expected / "tree", tree));
    ASSERT_TRUE(write_file_bytes(expected / "stdout", run.standard_output));
    ASSERT_TRUE(write_file_bytes(expected / "stderr", run.standard_error));
    ASSERT_TRUE(write_file_bytes(expected / "status", status_text(run)));

    std::set<std::string> kept = {"stdout", "stderr", "status", "tree"};
    for (const std::string& name : declared_properties()) {
        const auto known = known_properties.find(name);
        if (known != known_properties.end() && !known->second.empty()) kept.insert(known->second);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(expected)) {
        if (!kept.contains(entry.path().filename().string())) fs::remove_all(entry.path());
    }
}

// Compares (or blesses) an expected file with what a run gave.
void compare_or_bless(const std::string& name, const std::string& actual, const char* what)
{
    const fs::path path = case_folder / "expected" / name;
    if (blessing()) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(write_file_bytes(path, actual)) << path;
    } else {
        EXPECT_EQ(read_file_bytes(path), actual) << what << " (expected/" << name << ")";
    }
}

// The case's run: streams, status and files.
void run_case(const Command& command)
{
    ScratchDirectory scratch;
    ASSERT_NO_FATAL_FAILURE(prepare(scratch));
    const std::map<std::string, std::string> before = files_under(scratch.path());
    const ProgramResult run = run_program(command.binary, command.arguments, scratch.path());
    const std::map<std::string, std::string> after = files_under(scratch.path());
    if (blessing()) {
        bless_run(run, before, after);
        return;
    }
    compare_or_bless("stdout", run.standard_output, "standard output");
    compare_or_bless("stderr", run.standard_error, "standard error");
    compare_or_bless("status", status_text(run), "exit status");
    compare_tree(before, after);
}

// The command with --json after the tool's name.
Command with_json(Command command)
{
    command.arguments.insert(command.arguments.begin(), "--json");
    return command;
}

// Runs command in a fresh scratch directory prepared for the case.
ProgramResult run_prepared(const Command& command)
{
    ScratchDirectory scratch;
    prepare(scratch);
    return run_program(command.binary, command.arguments, scratch.path());
}

// json: the same command with --json gives expected/json on standard
// output, and the exit status of the plain run.
void check_json(const Command& command)
{
    const ProgramResult plain = run_prepared(command);
    const ProgramResult json = run_prepared(with_json(command));
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    compare_or_bless("json", json.standard_output, "standard output with --json");
    EXPECT_EQ(json.exit_status, plain.exit_status) << "--json changes no exit status";
}

// json-valid: the --json run's standard output is one JSON document, as
// python3 reads it.
void check_json_valid(const Command& command)
{
    const ProgramResult json = run_prepared(with_json(command));
    ASSERT_FALSE(json.standard_output.empty()) << "the --json run printed nothing to judge";
    ScratchDirectory scratch;
    scratch.write_file("report.json", json.standard_output);
    const ProgramResult validation = run_program(KALDRUN_PYTHON3, {"-m", "json.tool", "report.json"}, scratch.path());
    EXPECT_EQ(validation.exit_status, 0) << "not JSON: " << validation.standard_error << json.standard_output;
}

// What a JSON report of kaldrun-check or kaldrun-dump --check says of one
// language that both tools can say: the counts, the lists of identifiers and
// the comparison's findings without their positions, which differ (lines in a
// source, offsets in a catalogue).
struct ComparedLanguage {
    std::string code;
    std::string counts_and_lists;
    std::vector<std::string> findings;  // "severity check id", sorted

    bool operator==(const ComparedLanguage&) const = default;
};

void PrintTo(const ComparedLanguage& language, std::ostream* out)
{
    *out << language.code << " " << language.counts_and_lists << " {";
    for (const std::string& finding : language.findings) *out << " [" << finding << "]";
    *out << " }";
}

// Reads the languages of a report as the check module writes it: a line for
// each language, a line for each of its findings. Findings of the source's
// lines, which only kaldrun-check can make, are left out.
std::vector<ComparedLanguage> compared_languages(const std::string& report)
{
    static const std::regex language_line(
        R"re(^  \{"code": ("[^"]*"), "path": "[^"]*", "charset": [^,]*, ("messages": .*"only_here": \[[^\]]*\]), "findings": .*)re");
    static const std::regex finding_line(R"re(^    \{"path": .*"severity": "([a-z]+)", "check": "([a-z-]+)", "id": ([^,]+),.*)re");
    const std::vector<std::string> compared_checks = {"conversions", "percent-n", "bad-percent", "positional",
                                                      "repeated",    "missing",   "only-here"};
    std::vector<ComparedLanguage> languages;
    std::istringstream lines(report);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, language_line)) {
            languages.push_back({match[1], match[2], {}});
        } else if (std::regex_match(line, match, finding_line) && !languages.empty()) {
            if (std::find(compared_checks.begin(), compared_checks.end(), match[2].str()) == compared_checks.end()) {
                continue;
            }
            languages.back().findings.push_back(match[1].str() + " " + match[2].str() + " " + match[3].str());
        }
    }
    for (ComparedLanguage& language : languages) std::sort(language.findings.begin(), language.findings.end());
    return languages;
}

// dump-check-agrees: kaldrun-dump --check, on the catalogue that kaldrun
// compiles from the case's sources, reports what kaldrun-check reports of
// them (both run with --json, and without --strict and --require-complete,
// which change severities). The case must be one where this can be said:
// a report that compares with EN, of sources that kaldrun compiles.
void check_dump_agrees(const Command& command)
{
    ASSERT_EQ(command.binary, fs::path(KALDRUN_CHECK_BINARY)) << "a property of kaldrun-check's cases";
    Command check_command = command;
    check_command.arguments = {"--json"};
    for (const std::string& word : command.arguments) {
        if (word != "--strict" && word != "--require-complete") check_command.arguments.push_back(word);
    }
    ScratchDirectory scratch;
    ASSERT_NO_FATAL_FAILURE(prepare(scratch));
    const ProgramResult check = run_program(check_command.binary, check_command.arguments, scratch.path());
    ASSERT_TRUE(check.standard_output.starts_with(R"({"reference": "EN")"))
        << "the report compares nothing with EN:\n" << check.standard_output;
    const std::vector<ComparedLanguage> from_sources = compared_languages(check.standard_output);
    ASSERT_FALSE(from_sources.empty());

    std::vector<std::string> codes;
    for (const ComparedLanguage& language : from_sources) codes.push_back(language.code.substr(1, 2));
    const ProgramResult compile = run_program(KALDRUN_BINARY, codes, scratch.path());
    ASSERT_EQ(compile.exit_status, 0) << "kaldrun cannot compile the sources: " << compile.standard_output;

    const ProgramResult dump = run_program(KALDRUN_DUMP_BINARY, {"--check", "--json", "tanglor.lng"}, scratch.path());
    EXPECT_EQ(compared_languages(dump.standard_output), from_sources) << dump.standard_output;
}

// msgfmt: every PO file or template that the run writes passes GNU
// gettext's msgfmt --check, and the run writes at least one.
void check_msgfmt(const Command& command)
{
    ScratchDirectory scratch;
    ASSERT_NO_FATAL_FAILURE(prepare(scratch));
    const std::map<std::string, std::string> before = files_under(scratch.path());
    run_program(command.binary, command.arguments, scratch.path());
    int judged = 0;
    for (const auto& [name, bytes] : files_under(scratch.path())) {
        const auto was = before.find(name);
        const bool written = was == before.end() || was->second != bytes;
        if (!written || !(name.ends_with(".po") || name.ends_with(".pot"))) continue;
        ++judged;
        const ProgramResult judged_by =
            run_program(KALDRUN_MSGFMT, {"--check", "-o", "/dev/null", name}, scratch.path());
        EXPECT_EQ(judged_by.exit_status, 0) << "msgfmt --check refuses " << name << ":\n" << judged_by.standard_error;
    }
    EXPECT_GT(judged, 0) << "the run writes no PO file";
}

TEST(GoldenCase, Run)
{
    ASSERT_TRUE(fs::is_directory(case_folder)) << case_folder << " is no case folder";
    Command command;
    ASSERT_NO_FATAL_FAILURE(read_command(case_folder / "cmd", command));
    for (const std::string& name : declared_properties()) {
        ASSERT_TRUE(known_properties.contains(name)) << "unknown property in " << case_folder / "properties" << ": " << name;
    }
    if (property.empty()) return run_case(command);
    const std::vector<std::string> declared = declared_properties();
    ASSERT_NE(std::find(declared.begin(), declared.end(), property), declared.end())
        << "the case does not name the property " << property;
    if (property == "json") return check_json(command);
    if (property == "json-valid") return check_json_valid(command);
    if (property == "dump-check-agrees") return check_dump_agrees(command);
    if (property == "msgfmt") return check_msgfmt(command);
    FAIL() << "unknown property " << property;
}

} // namespace

// Takes GoogleTest's options, then the case folder and an optional property.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s CASE_FOLDER [PROPERTY]\n", argv[0]);
        return 2;
    }
    case_folder = argv[1];
    if (argc == 3) property = argv[2];
    return RUN_ALL_TESTS();
}
