#include "check_tool/check_report.h"

#include "check/finding_text.h"
#include "check/id_ranges.h"
#include "check/json_writer.h"
#include "check_tool/check_messages.h"
#include "check_tool/github_annotations.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

constexpr std::size_t bar_cells = 10;

// One row of the summary table; columns line up under summary_header, 79
// columns in all. The counts of EN's identifiers (translated, missing, only
// here) have at most 5 digits, as there are at most 65536 identifiers; the
// messages, errors and warnings of a stray file may have more than their
// columns hold, and a wider value pushes the rest of its row to the right.
std::string summary_row(const CheckedLanguage& language)
{
    char row[240];
    const LanguageCheck& check = language.check;
    if (!language.readable) {
        std::snprintf(row, sizeof row, "%-4s  %8s  %-25s  %7s  %9s  %6zu  %8zu\n", language.code.c_str(), "-",
                      summary_unreadable_cell, "-", "-", language.errors, language.warnings);
        return row;
    }
    const std::optional<double> percent = translated_percent(check);
    if (!percent) {
        std::snprintf(row, sizeof row, "%-4s  %8zu  %-25s  %7s  %9s  %6zu  %8zu\n", language.code.c_str(),
                      check.messages, summary_not_compared_cell, "-", "-", language.errors, language.warnings);
        return row;
    }
    const std::string bar = percent_bar(check.translated, check.reference_size);
    std::snprintf(row, sizeof row, "%-4s  %8zu  %5zu %5.1f%% [%s]  %7zu  %9zu  %6zu  %8zu\n",
                  language.code.c_str(), check.messages, check.translated, *percent, bar.c_str(), check.missing.size(),
                  check.only_here.size(), language.errors, language.warnings);
    return row;
}

// How the findings' lines are written: as compiler-style lines, or (github
// set) as workflow commands whose file names have github_prefix before them.
struct FindingLines {
    bool github = false;
    std::string_view github_prefix;
};

void write_finding(std::FILE* out, const Finding& finding, const CodePage* code_page, const FindingLines& lines)
{
    if (lines.github) write_github_finding(out, finding, code_page, lines.github_prefix);
    else write_finding_line(out, finding, code_page);
}

// The missing messages of a language: one line naming them as ranges, or
// with verbose a line each.
void write_missing(std::FILE* out, const CheckReport& report, const CheckedLanguage& language, bool verbose,
                   const FindingLines& lines)
{
    if (language.missing_findings.empty()) return;
    if (verbose) {
        for (const Finding& finding : language.missing_findings) write_finding(out, finding, language.code_page, lines);
        return;
    }
    const std::vector<std::string> ranges = id_range_list(language.check.missing, report.reference_order);
    const std::size_t shown = std::min(ranges.size(), missing_ranges_shown);
    Finding line = language.missing_findings.front();
    line.id.reset();
    line.message = missing_summary_text(language.check.missing.size(), std::span(ranges).first(shown),
                                        ranges.size() - shown);
    write_finding(out, line, language.code_page, lines);
}

// The findings, then a blank line, the summary table and the totals line.
void write_lines_report(std::FILE* out, const CheckReport& report, bool verbose, const FindingLines& lines)
{
    bool any_finding = false;
    for (const CheckedLanguage& language : report.languages) {
        for (const Finding& finding : language.check.findings) write_finding(out, finding, language.code_page, lines);
        if (language.check.findings_left_out != 0) {
            std::string more = more_findings_text(language.check.findings_left_out, language.path);
            if (lines.github) {
                more.pop_back();  // the line end: the notice has its own
                write_github_notice(out, language.path, lines.github_prefix, more);
            } else {
                std::fputs(more.c_str(), out);
            }
        }
        write_missing(out, report, language, verbose, lines);
        any_finding = any_finding || !language.check.findings.empty() || !language.missing_findings.empty();
    }
    if (any_finding) std::fputs("\n", out);
    if (!report.reference_code) {
        std::fputs(no_reference_text(report.reference_path, report.reference_in_other_case).c_str(), out);
    }
    std::fputs(summary_header, out);
    for (const CheckedLanguage& language : report.languages) std::fputs(summary_row(language).c_str(), out);
    std::fputs(totals_text(report.errors, report.warnings, report.languages.size()).c_str(), out);
}

} // namespace

std::string percent_bar(std::size_t part, std::size_t whole)
{
    const std::size_t full = whole == 0 ? 0 : part * bar_cells / whole;
    return std::string(full, '#') + std::string(bar_cells - full, '.');
}

void write_text_report(std::FILE* out, const CheckReport& report, bool verbose)
{
    write_lines_report(out, report, verbose, FindingLines{});
}

void write_github_report(std::FILE* out, const CheckReport& report, bool verbose, std::string_view path_prefix)
{
    write_lines_report(out, report, verbose, FindingLines{true, path_prefix});
}

void write_json_report(std::FILE* out, const CheckReport& report)
{
    std::fputs("{\"reference\": ", out);
    if (report.reference_code) write_json_string(out, *report.reference_code);
    else std::fputs("null", out);
    std::fputs(", \"languages\": [", out);
    const char* separator = "\n  ";
    for (const CheckedLanguage& language : report.languages) {
        std::fputs(separator, out);
        write_json_language(out, language.code, language.path, language.check, language.code_page);
        separator = ",\n  ";
    }
    std::fprintf(out, "%s], \"errors\": %zu, \"warnings\": %zu}\n", report.languages.empty() ? "" : "\n",
                 report.errors, report.warnings);
}
