// The companion tools' command-line parser: a table of command lines, each
// with what the parse must give (options, operands, -h/-V/-C) or the first
// problem, and the words every tool prints for each problem.

#include "cli/arguments.h"
#include "cli/usage_messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A table like a tool's: a flag, a value once, a list, and a short option
// with a value.
enum : std::size_t { flag, single, list, output };
// parse_arguments and described both take this table, and described reads parsed.options at each
// table index, so an entry's position is what ties its GivenOption back to the long name printed
// for it.
constexpr OptionSpec table[] = {
    {"--check", '\0', OptionTakes::nothing},
    {"--lang", '\0', OptionTakes::value},
    {"--charset", '\0', OptionTakes::values},
    {"--output", 'o', OptionTakes::value},
};

// The name also becomes the test's parameter name, so it must be unique and hold only letters,
// digits or underscores, as gtest requires of such names.
struct ArgumentsCase {
    std::string name;
    std::vector<const char*> words;
    // The parse written as text: each given option of the table as
    // "name*count=value,value" ("name(as-written)*..." when its last use was
    // spelt otherwise), then "help", "version", "C:dir" and
    // "operands:a|b", or "error:<problem> <option>".
    std::string expected;
};

// gtest finds this overload in the same namespace and prints a failing case by its name rather
// than as raw bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

// Flattens a parse into one string so each case is checked by a single comparison; an error hides
// everything else, so no partial results appear beside it.
std::string described(const ParsedArguments& parsed)
{
    if (parsed.error.problem != UsageProblem::none) {
        // Indexed by the enum's numeric value, so this order must follow the order of
        // UsageProblem's enumerators.
        const char* problems[] = {"none", "unknown", "needs-value", "twice", "no-value"};
        return std::string("error:") + problems[static_cast<int>(parsed.error.problem)] + " " + parsed.error.option;
    }
    std::string text;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const GivenOption& given = parsed.options[i];
        if (given.count == 0) continue;
        text += std::string(table[i].long_name);
        // The written spelling is shown only when it differs: {"-opo"} gives "--output(-o)*1=po",
        // while two "--charset" uses give no parentheses.
        if (given.name != table[i].long_name) text += "(" + given.name + ")";
        text += "*" + std::to_string(given.count);
        // The first value follows '=', the rest follow ','; a flag has no values, so "--check*2"
        // ends there, and one empty value still writes the '=', as in "--lang*1= ".
        for (std::size_t v = 0; v < given.values.size(); ++v) text += (v == 0 ? "=" : ",") + std::string(given.values[v]);
        text += " ";
    }
    if (parsed.help) text += "help ";
    if (parsed.version) text += "version ";
    // Each -C or --directory adds one entry in the order given: {"-Ca", "--directory=b",
    // "--directory", "c"} gives "C:a C:b C:c ".
    for (const std::string_view directory : parsed.directories) text += "C:" + std::string(directory) + " ";
    text += "operands:";
    // Operands are joined by '|', and with none the text ends at "operands:".
    for (std::size_t i = 0; i < parsed.operands.size(); ++i) text += (i == 0 ? "" : "|") + std::string(parsed.operands[i]);
    return text;
}

std::vector<ArgumentsCase> cases()
{
    // A value-taking option consumes the next word even when it starts with dashes, words after
    // "--" are all operands, and only the first problem is reported even when a later word has one
    // too.
    return {
        {"Nothing", {}, "operands:"},
        {"ValueAsNextWord", {"--lang", "fr", "x"}, "--lang*1=fr operands:x"},
        {"ValueAfterEquals", {"--lang=fr", "x"}, "--lang*1=fr operands:x"},
        {"EmptyValueAfterEquals", {"--lang="}, "--lang*1= operands:"},
        {"ValueThatLooksLikeAnOption", {"--lang", "--check"}, "--lang*1=--check operands:"},
        {"ShortValueJoined", {"-opo"}, "--output(-o)*1=po operands:"},
        {"ShortValueNextWord", {"-o", "po"}, "--output(-o)*1=po operands:"},
        {"EmptyShortValueNextWord", {"-o", ""}, "--output(-o)*1= operands:"},
        {"EmptyLongValue", {"--output="}, "--output*1= operands:"},
        {"LastSpellingKept", {"--charset=CP850", "--charset", "CP437"}, "--charset*2=CP850,CP437 operands:"},
        {"LongAndShortAreOneOption", {"-o", "a", "--output=b"}, "error:twice --output"},
        {"ValueGivenTwice", {"--lang", "fr", "--lang=pl"}, "error:twice --lang"},
        {"FlagGivenTwice", {"--check", "x", "--check"}, "--check*2 operands:x"},
        {"ListRepeats", {"--charset", "CP850", "--charset=FR=CP437"}, "--charset*2=CP850,FR=CP437 operands:"},
        {"OptionsAfterOperands", {"a", "--check", "b", "--lang", "fr"}, "--check*1 --lang*1=fr operands:a|b"},
        {"DoubleDashEndsOptions", {"--check", "--", "--lang", "-h", "--"}, "--check*1 operands:--lang|-h|--"},
        {"DashIsAnOperand", {"-", "--check"}, "--check*1 operands:-"},
        {"ShortHelp", {"x", "-h"}, "help operands:x"},
        {"LongHelp", {"--help"}, "help operands:"},
        {"ShortVersion", {"-V"}, "version operands:"},
        {"LongVersion", {"--version"}, "version operands:"},
        {"ShortFlagsTogether", {"-hV"}, "help version operands:"},
        {"FlagThenShortValue", {"-hoout"}, "--output(-o)*1=out help operands:"},
        {"Directory", {"-C", "project", "x"}, "C:project operands:x"},
        {"DirectoryJoinedAndRepeated", {"-Ca", "--directory=b", "--directory", "c"}, "C:a C:b C:c operands:"},
        {"UnknownLong", {"--x"}, "error:unknown --x"},
        {"UnknownLongWithValue", {"--x=1"}, "error:unknown --x"},
        {"NoNameBeforeEquals", {"--=x"}, "error:unknown --=x"},
        {"UnknownShort", {"-q"}, "error:unknown -q"},
        {"UnknownShortAfterFlag", {"-hq"}, "error:unknown -q"},
        {"PrefixIsNotTheOption", {"--lan", "fr"}, "error:unknown --lan"},
        {"MissingValue", {"x", "--lang"}, "error:needs-value --lang"},
        {"MissingShortValue", {"-o"}, "error:needs-value -o"},
        {"MissingDirectory", {"-C"}, "error:needs-value -C"},
        {"FlagWithValue", {"--check=yes"}, "error:no-value --check"},
        {"FirstProblemWins", {"--y", "--lang"}, "error:unknown --y"},
    };
}

class CliArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CliArguments, Parse)
{
    const ArgumentsCase& c = GetParam();
    EXPECT_EQ(described(parse_arguments(table, c.words)), c.expected);
}

// The lambda names each instance after its case, so a failure reads as
// Cases/CliArguments.Parse/MissingValue.
INSTANTIATE_TEST_SUITE_P(Cases, CliArguments, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

// Every problem in the words that every companion tool prints, and a word
// that could steer the terminal shown escaped.
TEST(CliUsageMessages, Wording)
{
    // The tool's name is passed in and appears twice: before the problem and in the line pointing
    // to --help.
    EXPECT_EQ(usage_error_text("kaldrun-po", {UsageProblem::unknown_option, "--x"}),
              "kaldrun-po: unknown option '--x'\nTry 'kaldrun-po --help'.\n");
    EXPECT_EQ(usage_error_text("kaldrun-check", {UsageProblem::needs_value, "--lang"}),
              "kaldrun-check: option '--lang' needs a value\nTry 'kaldrun-check --help'.\n");
    EXPECT_EQ(usage_error_text("kaldrun-dump", {UsageProblem::given_twice, "--lang"}),
              "kaldrun-dump: option '--lang' given twice\nTry 'kaldrun-dump --help'.\n");
    EXPECT_EQ(usage_error_text("kaldrun-dump", {UsageProblem::takes_no_value, "--json"}),
              "kaldrun-dump: option '--json' takes no value\nTry 'kaldrun-dump --help'.\n");
    // Only the sentence is returned, with no tool name, newline or line pointing to --help.
    EXPECT_EQ(not_a_language_code_problem("fra"), "'fra' is not a language code: give its two letters, as fr or PL");
    // The control bytes and the byte 0xFF come out as \x escapes with capital hex digits, the
    // two-byte sequence is escaped byte by byte, and printable ASCII and é pass through unchanged
    // inside the quotes.
    EXPECT_EQ(quoted_word("\x1b[2J\xC2\x9B\xFF" "é"), "'\\x1B[2J\\xC2\\x9B\\xFFé'");
}

} // namespace
