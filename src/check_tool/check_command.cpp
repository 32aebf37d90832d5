#include "check_tool/check_command.h"

#include "catalogue/language_code.h"
#include "check/finding_list.h"
#include "check/language_checker.h"
#include "check_tool/check_messages.h"
#include "check_tool/check_report.h"
#include "check_tool/html_report.h"
#include "platform/file_replace.h"
#include "cli/arguments.h"
#include "cli/tool_run.h"
#include "cli/usage_messages.h"
#include "check_tool/source_check.h"
#include "platform/directory_listing.h"
#include "platform/file_handle.h"
#include "platform/whole_file.h"
#include "source/language_compiler.h"
#include "source/source_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class ReportFormat { text, github, json };

struct CheckOptions {
    ReportFormat format = ReportFormat::text;
    bool strict = false;            // warnings but the missing messages count as errors
    bool require_complete = false;  // missing messages count as errors
    bool verbose = false;           // a line per missing message
    std::vector<LanguageCode> codes;  // as given, each once; empty: every source found
    std::vector<std::string_view> directories;  // -C, in order
    std::string_view html_page;  // --html: the status page's path; empty for none
};

enum CheckOption : std::size_t { opt_json, opt_strict, opt_require_complete, opt_verbose, opt_format, opt_html };

constexpr OptionSpec check_option_table[] = {
    {"--json", '\0', OptionTakes::nothing},
    {"--strict", '\0', OptionTakes::nothing},
    {"--require-complete", '\0', OptionTakes::nothing},
    {"--verbose", '\0', OptionTakes::nothing},
    {"--format", '\0', OptionTakes::value},
    {"--html", '\0', OptionTakes::value},
};

// The format a --format value names; nothing for a name that is none.
std::optional<ReportFormat> format_named(std::string_view name)
{
    if (name == "text") return ReportFormat::text;
    if (name == "github") return ReportFormat::github;
    if (name == "json") return ReportFormat::json;
    return std::nullopt;
}

enum class ParseOutcome { run, help, version, usage_error };

// Fills options from the words after the program's name; reports a usage
// error on err.
ParseOutcome parse_check_arguments(std::span<const char* const> words, CheckOptions& options, std::FILE* err)
{
    const ParsedArguments parsed = parse_arguments(check_option_table, words);
    if (parsed.error.problem != UsageProblem::none) {
        std::fputs(usage_error_text(check_tool_name, parsed.error).c_str(), err);
        return ParseOutcome::usage_error;
    }
    if (parsed.help) return ParseOutcome::help;
    if (parsed.version) return ParseOutcome::version;
    if (was_given(parsed, opt_format)) {
        // --json is the older name of --format=json: two formats at once
        // would leave one of them unwritten.
        if (was_given(parsed, opt_json)) {
            std::fputs(usage_problem_text(check_tool_name, options_exclude_each_other_problem("--json", "--format"))
                           .c_str(),
                       err);
            return ParseOutcome::usage_error;
        }
        const std::optional<ReportFormat> format = format_named(value_of(parsed, opt_format));
        if (!format) {
            std::fputs(usage_problem_text(check_tool_name, unknown_format_problem(value_of(parsed, opt_format)))
                           .c_str(),
                       err);
            return ParseOutcome::usage_error;
        }
        options.format = *format;
    } else if (was_given(parsed, opt_json)) {
        options.format = ReportFormat::json;
    }
    options.html_page = value_of(parsed, opt_html);
    if (was_given(parsed, opt_html) && options.html_page.empty()) {
        std::fputs(usage_error_text(check_tool_name, {UsageProblem::needs_value, parsed.options[opt_html].name}).c_str(), err);
        return ParseOutcome::usage_error;
    }
    options.strict = was_given(parsed, opt_strict);
    options.require_complete = was_given(parsed, opt_require_complete);
    options.verbose = was_given(parsed, opt_verbose);
    for (const std::string_view word : parsed.operands) {
        const std::string code_word(word);
        const std::optional<LanguageCode> code = LanguageCode::from_argument(code_word.c_str());
        if (!code) {
            std::fputs(usage_problem_text(check_tool_name, not_a_language_code_problem(word)).c_str(), err);
            return ParseOutcome::usage_error;
        }
        if (std::find(options.codes.begin(), options.codes.end(), *code) == options.codes.end()) {
            options.codes.push_back(*code);
        }
    }
    options.directories = parsed.directories;
    return ParseOutcome::run;
}

// The codes to check: EN first, then those given, or those of the sources in
// NLS in byte order.
std::vector<LanguageCode> codes_to_check(const CheckOptions& options,
                                         const std::optional<std::vector<std::string>>& listing)
{
    const LanguageCode reference = *LanguageCode::from_argument(default_language_code);
    std::vector<LanguageCode> codes{reference};
    std::vector<LanguageCode> others = options.codes;
    if (others.empty() && listing) {
        for (const std::string& name : *listing) {
            const std::optional<LanguageCode> code = code_of_source_name(name);
            if (code && std::find(others.begin(), others.end(), *code) == others.end()) others.push_back(*code);
        }
        std::sort(others.begin(), others.end(), [](const LanguageCode& a, const LanguageCode& b) {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        });
    }
    for (const LanguageCode& code : others) {
        if (!(code == reference)) codes.push_back(code);
    }
    return codes;
}

// A source file's reads, keeping the errno value of a failed one for the
// finding that tells why.
struct ReadOfFile {
    const FileHandle* file;
    int error = 0;
};

std::ptrdiff_t read_of_file(void* context, std::span<unsigned char> into)
{
    auto& read = *static_cast<ReadOfFile*>(context);
    return read_file(*read.file, into, read.error);
}

ByteSource byte_source_of(ReadOfFile& read) { return {read_of_file, &read}; }

Finding whole_file_error(const std::string& path, CheckName check, std::string message)
{
    Finding finding;
    finding.path = path;
    finding.position = 0;
    finding.severity = Severity::error;
    finding.check = check;
    finding.message = std::move(message);
    return finding;
}

// The most errors, and the most warnings, shown of one language; the rest
// are counted, and the report says how many there were. A hundred lines of
// each are more than anyone reads before mending the first, keep the memory
// of a run flat however many bad lines a stray file holds, and let no run of
// warnings hide the error that kaldrun stops at.
constexpr std::size_t finding_limit = 100;

// The source's findings and the comparison's (which holds no missing
// message), each in its report order and each cut at finding_limit, merged
// into the language's in file order, the source's first on one line; cut at
// finding_limit again, and counted whole.
void merge_findings(SourceCheck&& from_source, LanguageCheck& check)
{
    std::vector<Finding> from_comparison = std::move(check.findings);
    std::vector<Finding>& findings = check.findings;
    findings = std::move(from_source.findings);
    const std::size_t own = findings.size();
    for (Finding& finding : from_comparison) findings.push_back(std::move(finding));
    std::inplace_merge(findings.begin(), findings.begin() + static_cast<std::ptrdiff_t>(own), findings.end(),
                       [](const Finding& a, const Finding& b) { return a.position < b.position; });
    check.findings_left_out += from_source.findings_left_out + keep_first_findings(findings, finding_limit);
    check.errors += from_source.errors;
    check.warnings += from_source.warnings;
}

// One finding for each missing message of a language, on its file as a
// whole (the language has no line for it; an editor that jumps to the
// finding opens the file to add it to), naming the reference's line, in the
// reference's file order: a warning, or an error with --require-complete.
std::vector<Finding> missing_findings(const CheckedLanguage& language, const Reference& reference,
                                      const std::vector<std::uint16_t>& reference_order, bool require_complete)
{
    std::vector<char> missing(65536);
    for (const std::uint16_t id : language.check.missing) missing[id] = 1;
    std::vector<Finding> findings;
    findings.reserve(language.check.missing.size());
    for (const std::uint16_t id : reference_order) {
        if (!missing[id]) continue;
        const auto original =
            std::lower_bound(reference.messages.begin(), reference.messages.end(), id,
                             [](const ReferenceMessage& message, std::uint16_t wanted) { return message.id < wanted; });
        Finding finding;
        finding.path = language.path;
        finding.severity = require_complete ? Severity::error : Severity::warning;
        finding.check = CheckName::missing;
        finding.id = id;
        finding.message = missing_message_text(id, reference.code,
                                               reference.path + ":" + std::to_string(original->position));
        findings.push_back(std::move(finding));
    }
    return findings;
}

// EN's identifiers in EN's file order, each once: the order in which
// missing messages are named.
std::vector<std::uint16_t> reference_order_of(const Reference& reference)
{
    std::vector<const ReferenceMessage*> by_position;
    by_position.reserve(reference.messages.size());
    for (const ReferenceMessage& message : reference.messages) by_position.push_back(&message);
    std::stable_sort(by_position.begin(), by_position.end(),
                     [](const ReferenceMessage* a, const ReferenceMessage* b) { return a->position < b->position; });
    std::vector<std::uint16_t> order;
    order.reserve(by_position.size());
    for (const ReferenceMessage* message : by_position) order.push_back(message->id);
    return order;
}

// The language's counts as the report gives them: with --strict every
// finding of the language's own is an error; the missing messages are
// counted as their findings' severity says.
void count_findings(CheckedLanguage& language, bool strict)
{
    LanguageCheck& check = language.check;
    if (strict) {
        for (Finding& finding : check.findings) finding.severity = Severity::error;
        check.errors += check.warnings;
        check.warnings = 0;
    }
    language.errors = check.errors;
    language.warnings = check.warnings;
    for (const Finding& finding : language.missing_findings) {
        ++(finding.severity == Severity::error ? language.errors : language.warnings);
    }
}

// For the JSON report, where machines want a finding per missing message
// among the others: the missing messages' findings after the language's
// own, the whole cut at finding_limit of each severity as any list of
// findings is.
void fold_missing_into_findings(CheckedLanguage& language)
{
    LanguageCheck& check = language.check;
    for (Finding& finding : language.missing_findings) check.findings.push_back(std::move(finding));
    language.missing_findings.clear();
    check.findings_left_out += keep_first_findings(check.findings, finding_limit);
}

// Checks the source of one language, and makes the reference of EN's
// messages. Returns nothing for an EN source that is not there and that
// nobody asked for: the run then goes on without a reference.
std::optional<CheckedLanguage> check_one_language(LanguageCode code, const CheckOptions& options,
                                                  const std::optional<std::vector<std::string>>& listing,
                                                  std::optional<Reference>& reference, CheckReport& report)
{
    const SourcePath source_path = source_path_of(code);
    CheckedLanguage language;
    language.code = code.c_str();
    language.path = native_source_path(source_path.text);
    const bool is_reference = code.is_default();
    if (is_reference) report.reference_path = language.path;

    const RegularFile opened = open_regular_source_file(source_path.text);
    const FileHandle& source = opened.file;
    if (opened.not_regular) {
        language.check.findings.push_back(
            whole_file_error(language.path, CheckName::unreadable, not_regular_text(*opened.not_regular)));
        language.check.errors = 1;
        return language;
    }
    if (!source) {
        // A name in NLS in other case: a case-sensitive file system does not
        // find it.
        const std::string* other_case =
            listing ? name_in_other_case(*listing, source_name_of(code)) : nullptr;
        // Found in NLS under a name in other case counts as asked for.
        const bool asked = options.codes.empty()
                               ? !is_reference || other_case != nullptr
                               : std::find(options.codes.begin(), options.codes.end(), code) != options.codes.end();
        if (!asked) {
            report.reference_in_other_case = other_case;
            return std::nullopt;
        }
        language.check.findings.push_back(whole_file_error(
            language.path, CheckName::unreadable,
            opened.missing ? missing_source_text(other_case, language.path) : cannot_open_text(opened.error)));
        language.check.errors = 1;
        return language;
    }

    // EN's messages are compared as they are read, with the reference they
    // make; every other language's with EN's.
    LanguageChecker checker(language.path, language.code, PlaceKind::line, reference ? &*reference : nullptr,
                            is_reference, finding_limit);
    checker.list_missing_only();
    if (is_reference) checker.build_reference(language.code);
    if (!options.html_page.empty()) checker.keep_messages();
    ReadOfFile read{&source};
    SourceCheck source_check =
        check_source(byte_source_of(read), language.path, finding_limit, &checker, &read.error);
    language.code_page = source_check.code_page;
    if (source_check.read_error) {
        // Part of a source is no language to compare.
        language.check.findings = std::move(source_check.findings);
        language.check.findings_left_out = source_check.findings_left_out;
        language.check.errors = source_check.errors;
        language.check.warnings = source_check.warnings;
        return language;
    }
    language.readable = true;
    language.check = checker.finish();
    language.messages = checker.take_kept_messages();
    if (is_reference) {
        reference = checker.take_built_reference();
        report.reference_code = language.code;
        report.reference_order = reference_order_of(*reference);
    }
    merge_findings(std::move(source_check), language.check);
    if (reference && !is_reference) {
        language.missing_findings = missing_findings(language, *reference, report.reference_order,
                                                     options.require_complete);
    }
    return language;
}

// The directories that -C entered, as the start of a path from where the
// tool started ("project/"), each taken from the one before; "." adds
// nothing, and an absolute one starts again. Empty without -C.
std::string annotation_prefix(const std::vector<std::string_view>& directories)
{
    std::string prefix;
    for (const std::string_view directory : directories) {
        if (directory.empty() || directory == ".") continue;
        if (directory.front() == '/') prefix.clear();
        prefix += directory;
        if (prefix.back() != '/') prefix += '/';
    }
    return prefix;
}

// Writes the status page of report to path whole or not at all, unless
// path is, itself or through a link, a file in NLS (a language source).
// Returns false after telling on err why nothing was written.
bool write_status_page(std::string_view path, const std::optional<std::vector<std::string>>& listing,
                       const CheckReport& report, std::FILE* err)
{
    const std::string page_path(path);
    if (const std::optional<FileIdentity> page = identity_of_file(page_path.c_str()); page && listing) {
        for (const std::string& name : *listing) {
            const std::string source = source_directory_path(name);
            const std::optional<FileIdentity> identity = identity_of_file(source.c_str());
            if (identity && *identity == *page) {
                std::fputs(page_is_source_text(path, source).c_str(), err);
                return false;
            }
        }
    }
    // Only a page of its own is replaced: a PO file, another project's
    // source or anything else given by mistake stays as it is, and no new
    // file takes a language source's name.
    const std::size_t separator = page_path.find_last_of("/\\");
    if (has_source_name_form(separator == std::string::npos ? page_path : page_path.substr(separator + 1))) {
        std::fputs(page_named_as_source_text(path).c_str(), err);
        return false;
    }
    std::vector<unsigned char> old_page;
    const std::string_view opening(status_page_opening);
    switch (read_whole_regular_file(page_path.c_str(), std::size_t{64} << 20, old_page)) {
    case WholeFileRead::missing:
    case WholeFileRead::not_regular:  // refused by the replacement below, in its words
        break;
    default:
        if (old_page.size() < opening.size()
            || !std::equal(opening.begin(), opening.end(), old_page.begin(),
                           [](char expected, unsigned char found) { return static_cast<unsigned char>(expected) == found; })) {
            std::fputs(not_a_page_text(path).c_str(), err);
            return false;
        }
    }
    int error = 0;
    const ReplaceFailure failure = replace_file(page_path, html_status_page(report), &error);
    if (failure == ReplaceFailure::none) return true;
    std::fputs(cannot_write_page_text(path, failure, error).c_str(), err);
    return false;
}

CheckReport check_languages(const CheckOptions& options, const std::optional<std::vector<std::string>>& listing)
{
    CheckReport report;
    std::optional<Reference> reference;
    for (const LanguageCode code : codes_to_check(options, listing)) {
        std::optional<CheckedLanguage> language = check_one_language(code, options, listing, reference, report);
        if (!language) continue;
        count_findings(*language, options.strict);
        if (options.format == ReportFormat::json) fold_missing_into_findings(*language);
        report.errors += language->errors;
        report.warnings += language->warnings;
        report.languages.push_back(std::move(*language));
    }
    return report;
}

} // namespace

int run_check(std::span<const char* const> arguments, std::FILE* out, std::FILE* err)
{
    CheckOptions options;
    switch (parse_check_arguments(arguments.subspan(arguments.empty() ? 0 : 1), options, err)) {
    case ParseOutcome::usage_error:
        return usage_error_status;
    case ParseOutcome::help:
        return write_text_and_finish(out, err, check_tool_name, std::string(check_usage_line) + check_help_text);
    case ParseOutcome::version:
        return write_text_and_finish(out, err, check_tool_name, check_version_line);
    case ParseOutcome::run:
        break;
    }
    if (!enter_directories(check_tool_name, options.directories, err)) return 1;

    int listing_error = 0;
    const std::optional<std::vector<std::string>> listing = list_directory(source_directory_name, &listing_error);
    // No NLS at all is told as no source; anything else in its way, as what
    // it is.
    if (!listing && listing_error != ENOENT) std::fputs(cannot_list_sources_text(listing_error).c_str(), err);
    const CheckReport report = check_languages(options, listing);
    if (report.languages.empty()) {
        std::fputs(no_sources_text().c_str(), err);
        return 1;
    }
    const bool page_written = options.html_page.empty() || write_status_page(options.html_page, listing, report, err);
    switch (options.format) {
    case ReportFormat::json: write_json_report(out, report); break;
    case ReportFormat::github: write_github_report(out, report, options.verbose, annotation_prefix(options.directories)); break;
    case ReportFormat::text: write_text_report(out, report, options.verbose); break;
    }
    return finish_output(out, err, check_tool_name, report.errors > 0 || !page_written ? 1 : 0);
}
