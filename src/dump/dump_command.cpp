/*
 * Runs kaldrun-dump: parses the words after the program name, enters the -C directories in order,
 * reads the whole catalogue from a file or from standard input, checks all of it, and then writes
 * a listing, one language's source, or a check report. The order of these steps matters. Options
 * are validated before any file is touched, and directories are entered before the path is opened,
 * so a relative path is resolved in the last of them. A damaged file is refused before any output
 * is written. Usage problems return usage_error_status, and the other failures return 1; the final
 * status passes through finish_output.
 */
#include "dump/dump_command.h"

#include "catalogue/catalogue_format.h"
#include "cli/arguments.h"
#include "cli/tool_run.h"
#include "cli/usage_messages.h"
#include "catalogue/catalogue_reader.h"
#include "codepage/code_page.h"
#include "dump/catalogue_check.h"
#include "dump/catalogue_listing.h"
#include "dump/dump_messages.h"
#include "platform/whole_file.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class DumpMode { listing, language_source, check };

// Filled by parse_dump_arguments; with no --lang or --check, mode stays listing.
struct DumpOptions {
    DumpMode mode = DumpMode::listing;
    // Only read in language_source mode, which sets it from --lang.
    LanguageCode language_code = LanguageCode::from_stored(0, 0);  // for language_source
    std::string path;              // as messages name it: dump_standard_input_name for "-"
    bool from_standard_input = false;  // the FILE "-"
    const CodePage* code_page = nullptr;  // --charset; nullptr when not given
    bool json = false;              // for check
    bool strict = false;            // for check
    bool require_complete = false;  // for check
    std::vector<std::string_view> directories;  // -C, in order
};

// Each enumerator is the index of its row in dump_option_table, so the two must stay in the same
// order; opt_json, for example, is 3, the row for "--json".
enum DumpOption : std::size_t { opt_charset, opt_lang, opt_check, opt_json, opt_strict, opt_require_complete };

constexpr OptionSpec dump_option_table[] = {
    {"--charset", '\0', OptionTakes::value},
    {"--lang", '\0', OptionTakes::value},
    {"--check", '\0', OptionTakes::nothing},
    {"--json", '\0', OptionTakes::nothing},
    {"--strict", '\0', OptionTakes::nothing},
    {"--require-complete", '\0', OptionTakes::nothing},
};

enum class ParseOutcome { run, help, version, usage_error };

// Reports a usage problem on err.
ParseOutcome usage_error(std::FILE* err, std::string_view problem)
{
    std::fputs(usage_problem_text(dump_tool_name, problem).c_str(), err);
    return ParseOutcome::usage_error;
}

// Fills options from the words after the program's name.
ParseOutcome parse_dump_arguments(std::span<const char* const> words, DumpOptions& options, std::FILE* err)
{
    // A parse error is reported before --help or --version is honoured, so a bad option beside
    // --help still ends in a usage error.
    const ParsedArguments parsed = parse_arguments(dump_option_table, words);
    if (parsed.error.problem != UsageProblem::none) {
        std::fputs(usage_error_text(dump_tool_name, parsed.error).c_str(), err);
        return ParseOutcome::usage_error;
    }
    if (parsed.help) return ParseOutcome::help;
    if (parsed.version) return ParseOutcome::version;

    if (was_given(parsed, opt_charset)) {
        const std::string_view name = value_of(parsed, opt_charset);
        options.code_page = code_page_named(name);
        if (options.code_page == nullptr) return usage_error(err, unknown_code_page_problem(name));
    }
    // The two options are rejected together before the --lang value is looked at, so an invalid
    // code beside --check reports the conflict.
    if (was_given(parsed, opt_lang) && was_given(parsed, opt_check)) {
        return usage_error(err, options_exclude_each_other_problem("--lang", "--check"));
    }
    if (was_given(parsed, opt_lang)) {
        const std::string word(value_of(parsed, opt_lang));
        const std::optional<LanguageCode> code = LanguageCode::from_argument(word.c_str());
        if (!code) return usage_error(err, not_a_language_code_problem(word));
        options.mode = DumpMode::language_source;
        options.language_code = *code;
    }
    if (was_given(parsed, opt_check)) options.mode = DumpMode::check;
    options.json = was_given(parsed, opt_json);
    options.strict = was_given(parsed, opt_strict);
    options.require_complete = was_given(parsed, opt_require_complete);
    // These three options apply only to --check; the first one given, in table order, is the one
    // named. For example, --json --strict without --check names --json.
    if (options.mode != DumpMode::check) {
        for (const DumpOption flag : {opt_json, opt_strict, opt_require_complete}) {
            if (was_given(parsed, flag)) {
                return usage_error(err, option_goes_with_problem(dump_option_table[flag].long_name, "--check"));
            }
        }
    }
    // Exactly one FILE operand is accepted; for two or more, the second is the one quoted.
    if (parsed.operands.empty()) return usage_error(err, "no file given");
    if (parsed.operands.size() > 1) return usage_error(err, "more than one file given: " + quoted_word(parsed.operands[1]));
    // "-" selects standard input, and the path becomes dump_standard_input_name, so every later
    // message names the input that way.
    options.from_standard_input = parsed.operands.front() == "-";
    options.path = options.from_standard_input ? std::string(dump_standard_input_name) : std::string(parsed.operands.front());
    options.directories = parsed.directories;
    return ParseOutcome::run;
}

// Reads the whole file, or all of standard input for "-"; returns false
// after reporting why it could not.
bool read_catalogue_file(const DumpOptions& options, std::vector<unsigned char>& bytes, std::FILE* err)
{
    const char* path = options.path.c_str();
    int error = 0;
    // Both readers share dump_file_size_limit, and each result is turned into its own message on
    // err, with error carrying the system error number where there is one.
    switch (options.from_standard_input ? read_whole_standard_input(dump_file_size_limit, bytes, &error)
                                        : read_whole_file(path, dump_file_size_limit, bytes, &error)) {
    case WholeFileRead::done:
        return true;
    case WholeFileRead::missing:
    case WholeFileRead::cannot_open:
    case WholeFileRead::not_regular:  // read_whole_file reads whatever opens
        std::fputs(dump_cannot_open_line(path, error).c_str(), err);
        return false;
    case WholeFileRead::read_error:
        std::fputs(dump_read_error_line(path, error).c_str(), err);
        return false;
    case WholeFileRead::too_large:
        std::fputs(dump_too_large_line(path, dump_file_size_limit).c_str(), err);
        return false;
    }
    // Reached only for a result value that no case names.
    return false;
}

// Writes the language source of the first entry with the code; returns false
// after reporting that the file has no such language.
bool write_language(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind, const DumpOptions& options,
                    std::FILE* err)
{
    // find_language returns the first entry with the code, so a later entry with the same code is
    // never written.
    const LanguageLookup language = find_language(file, kind, options.language_code);
    if (language.found) {
        // The charset line comes first, so tools that read the source back know the code page
        // before any message line.
        if (options.code_page != nullptr) write_charset_line(out, *options.code_page);
        write_language_source(out, language.entry.block);
        return true;
    }
    std::fputs(dump_no_language_line(options.path, options.language_code.c_str()).c_str(), err);
    return false;
}

} // namespace

int run_dump(std::span<const char* const> arguments, std::FILE* out, std::FILE* err)
{
    DumpOptions options;
    // Skips entry 0, the program name; an empty argument list is passed on whole rather than cut.
    switch (parse_dump_arguments(arguments.subspan(arguments.empty() ? 0 : 1), options, err)) {
    case ParseOutcome::usage_error:
        return usage_error_status;
    case ParseOutcome::help:
        return write_text_and_finish(out, err, dump_tool_name, std::string(dump_usage_line) + dump_help_text);
    case ParseOutcome::version:
        return write_text_and_finish(out, err, dump_tool_name, dump_version_line);
    case ParseOutcome::run:
        break;
    }
    // Runs before the file is read, so a relative FILE path is resolved in the directory entered
    // last.
    if (!enter_directories(dump_tool_name, options.directories, err)) return 1;

    std::vector<unsigned char> bytes;
    if (!read_catalogue_file(options, bytes, err)) return 1;

    // Nothing is written for a damaged file: every mode checks the whole file first.
    const CatalogueKind kind = catalogue_kind_of(bytes);
    // The kind is detected from the bytes themselves, and a fault comes with the offset where it
    // was found, which the message reports.
    const ReadResult check = check_catalogue(bytes, kind);
    if (check.fault != CatalogueFault::none) {
        std::fputs(dump_damaged_line(options.path, kind, check.fault, check.offset).c_str(), err);
        return 1;
    }

    // Stays 0 unless the requested language is missing or the report counts an error.
    int exit_status = 0;
    switch (options.mode) {
    case DumpMode::listing:
        write_listing(out, bytes, kind, options.code_page);
        break;
    case DumpMode::language_source:
        if (!write_language(out, bytes, kind, options, err)) exit_status = 1;
        break;
    case DumpMode::check: {
        const CheckReportOptions report{options.json ? CheckReportForm::json : CheckReportForm::text,
                                        options.code_page, options.strict, options.require_complete};
        // --strict and --require-complete have made the warnings they count errors.
        if (write_check_report(out, bytes, kind, options.path, report).errors != 0) exit_status = 1;
        break;
    }
    }
    // Every mode's status passes through finish_output, which may still change it.
    return finish_output(out, err, dump_tool_name, exit_status);
}
