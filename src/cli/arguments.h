// The command line of the companion tools (kaldrun-dump, kaldrun-check,
// kaldrun-po), read one way by GNU conventions: "--name value" and
// "--name=value", a short option's value joined ("-oDIR") or the next word,
// options anywhere before "--" (after operands too), "-" an operand. Every
// tool has -h/--help, -V/--version and -C/--directory DIR besides its own
// options, which it describes in a table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class OptionTakes {
    nothing,   // a flag: given twice is the same as once
    value,     // one value: given twice is a usage error
    values,    // a list: each use adds a value, in command-line order
};

// One option of a tool's table. long_name includes its dashes ("--lang");
// short_name is the letter after one dash, or '\0' for none.
struct OptionSpec {
    std::string_view long_name;
    char short_name = '\0';
    OptionTakes takes = OptionTakes::nothing;
};

enum class UsageProblem {
    none,
    unknown_option,  // option: the word's name as given ("--x", "-q"); the whole word when its name is empty ("--=x")
    needs_value,     // option: the name as given; it was the last word
    given_twice,     // option: the name as given the second time
    takes_no_value,  // option: a flag given as "--name=value"
};

struct UsageError {
    UsageProblem problem = UsageProblem::none;
    std::string option;
};

// What an option of the tool's table was given: how often, and its values
// in command-line order (views into the words parsed).
struct GivenOption {
    std::size_t count = 0;
    std::vector<std::string_view> values;
    // The name as the user wrote it at its last use ("-o" or "--output"),
    // for a problem with its value to name it as the user knows it.
    std::string name;
};

struct ParsedArguments {
    std::vector<GivenOption> options;        // one per entry of the tool's table, in its order
    std::vector<std::string_view> operands;  // in command-line order, "-" among them
    bool help = false;                        // -h or --help
    bool version = false;                     // -V or --version
    std::vector<std::string_view> directories;  // -C DIR, each in turn (a later one taken from the one before)
    UsageError error;                         // the first problem; none when the line is sound
};

// Reads words (the command line without the program's name) against the
// tool's table and the options every companion tool has. Never fails by
// other means than the returned error, which names the first problem met;
// what was read up to it is kept, what follows it is not read.
ParsedArguments parse_arguments(std::span<const OptionSpec> table, std::span<const char* const> words);

// Whether the option at index of the tool's table was given.
inline bool was_given(const ParsedArguments& parsed, std::size_t index) { return parsed.options[index].count != 0; }

// The one value of an OptionTakes::value option, empty when not given.
inline std::string_view value_of(const ParsedArguments& parsed, std::size_t index)
{
    return parsed.options[index].values.empty() ? std::string_view{} : parsed.options[index].values.front();
}
