#include "po_tool/po_command.h"

#include "po_tool/po_messages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

enum class Command { none, export_files, import_files };
enum class ParseOutcome { run, help, version, usage_error };

ParseOutcome usage_error(std::FILE* err, const std::string& problem)
{
    std::fputs(problem.c_str(), err);
    std::fputs(po_usage_text, err);
    return ParseOutcome::usage_error;
}

// A language code of kaldrun-po: two ASCII letters, in any case (a PO file
// is named by the code in lower case).
std::optional<LanguageCode> language_of_word(const char* word)
{
    const std::optional<LanguageCode> code = LanguageCode::from_argument(word);
    if (!code) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        if (code->byte(i) < 'A' || code->byte(i) > 'Z') return std::nullopt;
    }
    return code;
}

// Reads a --charset value: "CPnnn" or "XX=CPnnn".
ParseOutcome parse_code_page_choice(std::string_view value, PoOptions& options, std::FILE* err)
{
    CodePageChoice choice;
    const std::size_t equals = value.find('=');
    if (equals != std::string_view::npos) {
        const std::string code_word(value.substr(0, equals));
        choice.code = language_of_word(code_word.c_str());
        if (!choice.code) return usage_error(err, not_a_language_problem(code_word));
        value.remove_prefix(equals + 1);
    }
    if (value.empty()) return usage_error(err, charset_value_problem());
    choice.code_page = code_page_named(value);
    if (choice.code_page == nullptr) return usage_error(err, unknown_code_page_problem(value));
    options.code_pages.push_back(choice);
    return ParseOutcome::run;
}

// Fills command and options from the words after the program's name; "--"
// ends the options. An option that takes a value takes the next word, or
// the rest of its own after "=".
ParseOutcome parse_arguments(std::span<const char* const> words, Command& command, PoOptions& options,
                             std::FILE* err)
{
    bool options_ended = false;
    std::vector<std::string> operands;
    std::vector<std::string> export_options_seen;
    std::vector<std::string> import_options_seen;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string_view word = words[index];
        if (options_ended || word.size() < 2 || word[0] != '-') {
            operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help") return ParseOutcome::help;
        if (word == "--version") return ParseOutcome::version;
        if (word == "--force" || word == "--keep-source") {
            (word == "--force" ? options.force : options.keep_source) = true;
            if (options.force && options.keep_source) return usage_error(err, force_and_keep_source_problem());
            continue;
        }
        if (word == "--transliterate") {
            options.transliterate = true;
            import_options_seen.emplace_back(word);
            continue;
        }
        // Options with a value.
        std::string_view name = word;
        std::optional<std::string_view> value;
        const std::size_t equals = word.find('=');
        if (word.starts_with("--") && equals != std::string_view::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        } else if (word.starts_with("-o") && word.size() > 2) {
            name = "-o";
            value = word.substr(2);
        }
        if (name != "--charset" && name != "-o" && name != "--output" && name != "--lang") {
            return usage_error(err, unknown_option_problem(word));
        }
        if (!value) {
            if (index + 1 == words.size()) {
                const char* what = name == "--charset" ? "a code page, CPnnn or XX=CPnnn"
                                   : name == "--lang"  ? "a language code"
                                                       : "a directory";
                return usage_error(err, option_needs_value_problem(name, what));
            }
            value = words[++index];
        }
        if (name == "--charset") {
            if (parse_code_page_choice(*value, options, err) != ParseOutcome::run) return ParseOutcome::usage_error;
        } else if (name == "--lang") {
            const std::string code_word(*value);
            options.language = language_of_word(code_word.c_str());
            if (!options.language) return usage_error(err, not_a_language_problem(code_word));
            import_options_seen.emplace_back(name);
        } else {
            if (value->empty()) return usage_error(err, option_needs_value_problem(name, "a directory"));
            options.directory = std::string(*value);
            export_options_seen.emplace_back(name);
        }
    }

    if (operands.empty()) return usage_error(err, no_command_problem());
    if (operands.front() == "export") command = Command::export_files;
    else if (operands.front() == "import") command = Command::import_files;
    else return usage_error(err, no_command_problem());
    operands.erase(operands.begin());

    if (command == Command::export_files) {
        if (!import_options_seen.empty()) {
            return usage_error(err, option_of_other_command_problem(import_options_seen.front(), "import"));
        }
        for (const std::string& operand : operands) {
            const std::optional<LanguageCode> code = language_of_word(operand.c_str());
            if (!code) return usage_error(err, not_a_language_problem(operand));
            if (std::find(options.codes.begin(), options.codes.end(), *code) == options.codes.end()) {
                options.codes.push_back(*code);
            }
        }
        return ParseOutcome::run;
    }
    if (!export_options_seen.empty()) {
        return usage_error(err, option_of_other_command_problem(export_options_seen.front(), "export"));
    }
    if (operands.empty()) return usage_error(err, no_po_files_problem());
    if (options.language && operands.size() > 1) return usage_error(err, lang_with_several_files_problem());
    options.po_files = std::move(operands);
    return ParseOutcome::run;
}

// Flushes standard output, where a full disk shows at the latest. The files
// written are the product; the lines about them are not, so a failed write
// here changes no exit status.
// Flushes what the run wrote to out. Returns status, or 1 after saying on
// err that out could not take it: a help text or a summary that was lost is
// no success.
int finish(std::FILE* out, std::FILE* err, int status)
{
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fputs(po_cannot_write_results_line, err);
        return 1;
    }
    return status;
}

} // namespace

const CodePage* code_page_given_for(const PoOptions& options, LanguageCode code)
{
    const CodePage* for_every_language = nullptr;
    const CodePage* for_this_language = nullptr;
    for (const CodePageChoice& choice : options.code_pages) {
        if (!choice.code && !code.is_default()) for_every_language = choice.code_page;
        else if (choice.code && *choice.code == code) for_this_language = choice.code_page;
    }
    return for_this_language != nullptr ? for_this_language : for_every_language;
}

int run_po(std::span<const char* const> arguments, std::FILE* out, std::FILE* err)
{
    Command command = Command::none;
    PoOptions options;
    switch (parse_arguments(arguments.subspan(arguments.empty() ? 0 : 1), command, options, err)) {
    case ParseOutcome::usage_error:
        return 2;
    case ParseOutcome::help:
        std::fputs(po_usage_text, out);
        std::fputs(po_help_text, out);
        return finish(out, err, 0);
    case ParseOutcome::version:
        std::fputs(po_version_line, out);
        return finish(out, err, 0);
    case ParseOutcome::run:
        break;
    }
    const int status = command == Command::export_files ? run_export(options, out, err) : run_import(options, out, err);
    return finish(out, err, status);
}
