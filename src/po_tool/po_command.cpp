/*
 * Turns kaldrun-po's command line into a Command and PoOptions, then runs export or import with
 * them. parse_po_arguments first runs the generic parser against po_option_table, then checks each
 * option, then reads the first operand as the command and the rest as language codes (export) or
 * PO files (import). Every check that fails writes its message to err and returns
 * ParseOutcome::usage_error, which run_po turns into usage_error_status. code_page_given_for later
 * settles which --charset applies to one language.
 */
#include "po_tool/po_command.h"

#include "cli/arguments.h"
#include "cli/tool_run.h"
#include "cli/usage_messages.h"
#include "po_tool/po_messages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

enum class Command { none, export_files, import_files };
enum class ParseOutcome { run, help, version, usage_error };

// Each enumerator indexes both po_option_table and parsed.options, so the order here must match
// the table's rows.
enum PoOption : std::size_t { opt_charset, opt_force, opt_keep_source, opt_transliterate, opt_output, opt_lang };

// --charset is a list: one per language, and one for every language.
constexpr OptionSpec po_option_table[] = {
    {"--charset", '\0', OptionTakes::values},
    {"--force", '\0', OptionTakes::nothing},
    {"--keep-source", '\0', OptionTakes::nothing},
    {"--transliterate", '\0', OptionTakes::nothing},
    {"--output", 'o', OptionTakes::value},
    {"--lang", '\0', OptionTakes::value},
};

// Writes the message and hands back the outcome, so each check can report and return in one
// statement.
ParseOutcome usage_error(std::FILE* err, const std::string& text)
{
    std::fputs(text.c_str(), err);
    return ParseOutcome::usage_error;
}

// A language code of kaldrun-po: two ASCII letters, in any case (a PO file
// is named by the code in lower case).
std::optional<LanguageCode> language_of_word(std::string_view word)
{
    // from_argument takes a C string, and a string_view need not be terminated, so the word is
    // copied first.
    const std::string text(word);
    const std::optional<LanguageCode> code = LanguageCode::from_argument(text.c_str());
    if (!code) return std::nullopt;
    // Only codes whose two bytes are 'A' to 'Z' as from_argument stored them pass; a code holding
    // a digit, such as "F1", is refused.
    for (std::size_t i = 0; i < 2; ++i) {
        if (code->byte(i) < 'A' || code->byte(i) > 'Z') return std::nullopt;
    }
    return code;
}

// Reads a --charset value: "CPnnn" or "XX=CPnnn".
ParseOutcome parse_code_page_choice(std::string_view value, PoOptions& options, std::FILE* err)
{
    CodePageChoice choice;
    // Without '=', choice.code stays empty, which stands for every language; "FR=CPnnn" sets FR
    // and leaves "CPnnn" to be looked up.
    const std::size_t equals = value.find('=');
    if (equals != std::string_view::npos) {
        const std::string_view code_word = value.substr(0, equals);
        choice.code = language_of_word(code_word);
        if (!choice.code) return usage_error(err, po_usage_problem(not_a_language_code_problem(code_word)));
        value.remove_prefix(equals + 1);
    }
    // Catches both an empty --charset and "FR=" with nothing after the sign.
    if (value.empty()) return usage_error(err, charset_value_problem());
    choice.code_page = code_page_named(value);
    if (choice.code_page == nullptr) return usage_error(err, po_usage_problem(unknown_code_page_problem(value)));
    // Appended in command-line order, which code_page_given_for relies on when a later choice
    // overrides an earlier one.
    options.code_pages.push_back(choice);
    return ParseOutcome::run;
}

// Fills command and options from the words after the program's name.
ParseOutcome parse_po_arguments(std::span<const char* const> words, Command& command, PoOptions& options,
                                std::vector<std::string_view>& directories, std::FILE* err)
{
    const ParsedArguments parsed = parse_arguments(po_option_table, words);
    if (parsed.error.problem != UsageProblem::none) return usage_error(err, usage_error_text(po_tool_name, parsed.error));
    if (parsed.help) return ParseOutcome::help;
    if (parsed.version) return ParseOutcome::version;

    // The first bad value stops parsing; parse_code_page_choice has already written its message.
    for (const std::string_view value : parsed.options[opt_charset].values) {
        if (parse_code_page_choice(value, options, err) != ParseOutcome::run) return ParseOutcome::usage_error;
    }
    options.force = was_given(parsed, opt_force);
    options.keep_source = was_given(parsed, opt_keep_source);
    if (options.force && options.keep_source) {
        return usage_error(err, po_usage_problem(options_exclude_each_other_problem("--force", "--keep-source")));
    }
    options.transliterate = was_given(parsed, opt_transliterate);
    if (was_given(parsed, opt_lang)) {
        options.language = language_of_word(value_of(parsed, opt_lang));
        if (!options.language) {
            return usage_error(err, po_usage_problem(not_a_language_code_problem(value_of(parsed, opt_lang))));
        }
    }
    if (was_given(parsed, opt_output)) {
        const std::string_view directory = value_of(parsed, opt_output);
        if (directory.empty()) return usage_error(err, usage_error_text(po_tool_name, {UsageProblem::needs_value, parsed.options[opt_output].name}));
        if (directory == "-") return usage_error(err, export_to_standard_output_problem());
        options.directory = std::string(directory);
    }
    // Handed back so that run_po enters these directories before the command runs.
    directories = parsed.directories;

    std::span<const std::string_view> operands = parsed.operands;
    if (operands.empty()) return usage_error(err, no_command_problem());
    // The command word must come first: "fr export" is refused, because "fr" is not a command.
    if (operands.front() == "export") command = Command::export_files;
    else if (operands.front() == "import") command = Command::import_files;
    else return usage_error(err, no_command_problem());
    operands = operands.subspan(1);

    if (command == Command::export_files) {
        // --lang and --transliterate take effect only on import, so export refuses them rather
        // than ignoring them.
        for (const PoOption only_import : {opt_lang, opt_transliterate}) {
            if (was_given(parsed, only_import)) {
                return usage_error(err, po_usage_problem(option_goes_with_problem(
                                            po_option_table[only_import].long_name, "import")));
            }
        }
        for (const std::string_view operand : operands) {
            const std::optional<LanguageCode> code = language_of_word(operand);
            if (!code) return usage_error(err, po_usage_problem(not_a_language_code_problem(operand)));
            // A repeated code is kept once, at its first place: "export FR DE FR" gives FR, DE.
            if (std::find(options.codes.begin(), options.codes.end(), *code) == options.codes.end()) {
                options.codes.push_back(*code);
            }
        }
        return ParseOutcome::run;
    }
    if (was_given(parsed, opt_output)) return usage_error(err, po_usage_problem(option_goes_with_problem("-o", "export")));
    if (operands.empty()) return usage_error(err, no_po_files_problem());
    if (std::find(operands.begin(), operands.end(), "-") != operands.end()) {
        return usage_error(err, import_from_standard_input_problem());
    }
    // --lang names the language of one PO file, so it cannot go with several files.
    if (options.language && operands.size() > 1) return usage_error(err, lang_with_several_files_problem());
    for (const std::string_view operand : operands) options.po_files.emplace_back(operand);
    return ParseOutcome::run;
}

} // namespace

const CodePage* code_page_given_for(const PoOptions& options, LanguageCode code)
{
    const CodePage* for_every_language = nullptr;
    const CodePage* for_this_language = nullptr;
    // The loop keeps the last choice of each kind. A choice for this language always beats a
    // general one, whatever their order: given "--charset A --charset FR=B --charset C", FR gets
    // B, DE gets C, and the default language gets nullptr.
    for (const CodePageChoice& choice : options.code_pages) {
        // A choice for every language never applies to the default language; only its own XX=
        // choice can set it.
        if (!choice.code && !code.is_default()) for_every_language = choice.code_page;
        else if (choice.code && *choice.code == code) for_this_language = choice.code_page;
    }
    return for_this_language != nullptr ? for_this_language : for_every_language;
}

int run_po(std::span<const char* const> arguments, std::FILE* out, std::FILE* err)
{
    Command command = Command::none;
    PoOptions options;
    std::vector<std::string_view> directories;
    // Entry 0, the program's name, is skipped; an empty span is passed on empty rather than cut.
    switch (parse_po_arguments(arguments.subspan(arguments.empty() ? 0 : 1), command, options, directories, err)) {
    case ParseOutcome::usage_error:
        return usage_error_status;
    case ParseOutcome::help:
        return write_text_and_finish(out, err, po_tool_name, std::string(po_usage_text) + po_help_text);
    case ParseOutcome::version:
        return write_text_and_finish(out, err, po_tool_name, po_version_line);
    case ParseOutcome::run:
        break;
    }
    // The directories are entered before anything runs; if entering fails, the command never
    // starts and the status is 1.
    if (!enter_directories(po_tool_name, directories, err)) return 1;
    const int status = command == Command::export_files ? run_export(options, out, err) : run_import(options, out, err);
    // The command's status passes through finish_output, which gets the final say on the exit
    // status.
    return finish_output(out, err, po_tool_name, status);
}
