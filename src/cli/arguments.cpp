#include "cli/arguments.h"

namespace {

// The options of every companion tool, after the tool's own in the index
// space of the parse (tool's table first, then these).
enum CommonOption : std::size_t { common_help, common_version, common_directory, common_count };

constexpr OptionSpec common_options[common_count] = {
    {"--help", 'h', OptionTakes::nothing},
    {"--version", 'V', OptionTakes::nothing},
    {"--directory", 'C', OptionTakes::values},
};

// The table entry at index of the tool's table followed by the common one.
const OptionSpec& spec_at(std::span<const OptionSpec> table, std::size_t index)
{
    return index < table.size() ? table[index] : common_options[index - table.size()];
}

constexpr std::size_t not_found = static_cast<std::size_t>(-1);

std::size_t find_long(std::span<const OptionSpec> table, std::string_view name)
{
    for (std::size_t i = 0; i < table.size() + common_count; ++i) {
        if (!spec_at(table, i).long_name.empty() && spec_at(table, i).long_name == name) return i;
    }
    return not_found;
}

std::size_t find_short(std::span<const OptionSpec> table, char letter)
{
    for (std::size_t i = 0; i < table.size() + common_count; ++i) {
        if (spec_at(table, i).short_name == letter) return i;
    }
    return not_found;
}

// Records one use of the option at index under the name the user wrote;
// value is ignored for a flag. Returns false after setting the error for a
// value option given a second time.
bool record(ParsedArguments& parsed, std::span<const OptionSpec> table, std::size_t index, std::string_view name,
            std::string_view value)
{
    if (index >= table.size()) {
        switch (static_cast<CommonOption>(index - table.size())) {
        case common_help:
            parsed.help = true;
            return true;
        case common_version:
            parsed.version = true;
            return true;
        case common_directory:
            parsed.directories.push_back(value);
            return true;
        case common_count:
            break;
        }
        return true;
    }
    GivenOption& given = parsed.options[index];
    const OptionTakes takes = table[index].takes;
    if (takes == OptionTakes::value && given.count != 0) {
        parsed.error = {UsageProblem::given_twice, std::string(name)};
        return false;
    }
    ++given.count;
    given.name = std::string(name);
    if (takes != OptionTakes::nothing) given.values.push_back(value);
    return true;
}

} // namespace

ParsedArguments parse_arguments(std::span<const OptionSpec> table, std::span<const char* const> words)
{
    ParsedArguments parsed;
    parsed.options.resize(table.size());
    bool options_ended = false;
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string_view word = words[at];
        if (options_ended || word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word.starts_with("--")) {
            const std::size_t equals = word.find('=');
            const std::string_view name = word.substr(0, equals);
            const std::size_t index = find_long(table, name);
            if (index == not_found) {
                // "--=x" has no name before its '=': "--" alone would read
                // as the end of the options, which it was not.
                parsed.error = {UsageProblem::unknown_option, std::string(name == "--" ? word : name)};
                return parsed;
            }
            std::string_view value;
            if (spec_at(table, index).takes == OptionTakes::nothing) {
                if (equals != std::string_view::npos) {
                    parsed.error = {UsageProblem::takes_no_value, std::string(name)};
                    return parsed;
                }
            } else if (equals != std::string_view::npos) {
                value = word.substr(equals + 1);
            } else if (at + 1 < words.size()) {
                value = words[++at];
            } else {
                parsed.error = {UsageProblem::needs_value, std::string(name)};
                return parsed;
            }
            if (!record(parsed, table, index, name, value)) return parsed;
            continue;
        }
        // Short options: flags may share one word ("-hV"); an option with a
        // value takes the rest of the word, or the next word.
        for (std::size_t letter = 1; letter < word.size(); ++letter) {
            const std::string name{'-', word[letter]};
            const std::size_t index = find_short(table, word[letter]);
            if (index == not_found) {
                parsed.error = {UsageProblem::unknown_option, name};
                return parsed;
            }
            std::string_view value;
            if (spec_at(table, index).takes != OptionTakes::nothing) {
                if (letter + 1 < word.size()) {
                    value = word.substr(letter + 1);
                } else if (at + 1 < words.size()) {
                    value = words[++at];
                } else {
                    parsed.error = {UsageProblem::needs_value, name};
                    return parsed;
                }
                if (!record(parsed, table, index, name, value)) return parsed;
                break;
            }
            if (!record(parsed, table, index, name, value)) return parsed;
        }
    }
    return parsed;
}
