// The report of kaldrun-check, as lines of findings and a summary table, or
// as one JSON document.
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One language as the report shows it.
struct CheckedLanguage {
    std::string code;  // "FR"
    std::string path;  // as opened here: NLS/TANGLOR.FR
    bool readable = false;
    // The code page its source declares (nullptr: none known). Every finding
    // of the language names its own file, and every text the report quotes
    // from that file is shown through this code page.
    const CodePage* code_page = nullptr;
    LanguageCheck check;  // findings: the source's and the comparison's, merged; the missing
                          // messages not among them but in missing_findings (JSON: among them)
    // One finding for each missing message, on the language's file as a whole,
    // in the reference's file order; every one, never cut.
    std::vector<Finding> missing_findings;
    // Its messages, the first of each identifier, ascending by identifier:
    // kept only for the status page.
    std::vector<ReferenceMessage> messages;
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

struct CheckReport {
    std::optional<std::string> reference_code;  // "EN", or nothing when there was no EN source
    std::string reference_path;                 // NLS/TANGLOR.EN
    const std::string* reference_in_other_case = nullptr;  // the name of NLS/tanglor.en, say
    std::vector<std::uint16_t> reference_order;  // EN's identifiers in EN's file order, each once
    std::vector<CheckedLanguage> languages;     // in report order
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

// The most ranges of missing messages that a language's line names; the
// rest are counted.
inline constexpr std::size_t missing_ranges_shown = 10;

// The findings, one a line, in language order and file order, each
// language's missing messages last (one line for them all, or with verbose
// one line each), then a blank line and the summary table, then the totals
// line.
void write_text_report(std::FILE* out, const CheckReport& report, bool verbose);

// The same report with each finding line (and each line of findings left
// out) as a GitHub Actions workflow command (github_annotations.h), whose
// file names have path_prefix before them; the summary table and the totals
// stay as they are, for the job's log.
void write_github_report(std::FILE* out, const CheckReport& report, bool verbose, std::string_view path_prefix);

// {"reference": "EN" or null, "languages": [...], "errors": N, "warnings": N}
void write_json_report(std::FILE* out, const CheckReport& report);

// The summary row's bar of a share: 10 cells, '#' for each full tenth.
std::string percent_bar(std::size_t part, std::size_t whole);
