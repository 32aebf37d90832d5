/*
 * Runs kaldrun-check's checks over a language's new source, held in memory, and reports each
 * finding to Problems at the place its text came from. english_reference_for_checks builds the
 * English reference once, with line places. check_new_source then scans the source bytes and
 * compares them with that reference in one pass, because the checker is handed to check_source. It
 * merges both lists of findings, sorts them by position, and reports each one as an error or a
 * warning.
 */
#include "po_tool/import_check.h"

#include "check/finding_text.h"
#include "check/language_checker.h"
#include "check_tool/source_check.h"
#include "catalogue/language_code.h"

#include <algorithm>
#include <iterator>
#include "source/source_reader.h"

Reference english_reference_for_checks(std::string_view english_path,
                                       std::span<const CheckedMessage> english_messages)
{
    return make_reference(default_language_code, english_path, PlaceKind::line, english_messages);
}

bool check_new_source(std::string_view source_bytes, const std::string& source_path, std::string_view language_name,
                      const CodePage* code_page, const Reference& english, const std::vector<TextOrigin>& origin_by_id, Problems& problems)
{
    LanguageChecker checker(source_path, language_name, PlaceKind::line, &english, false, unlimited_findings);
    checker.list_missing_only();
    MemoryBytes memory{source_bytes};
    SourceCheck source_check = check_source(memory_byte_source(memory), source_path, unlimited_findings, &checker);
    LanguageCheck comparison = checker.finish();

    std::vector<Finding> findings = std::move(source_check.findings);
    findings.insert(findings.end(), std::make_move_iterator(comparison.findings.begin()),
                    std::make_move_iterator(comparison.findings.end()));
    // In the new source's order, which is English's: the order a translator
    // meets the messages in the PO file too.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.position < b.position; });
    bool passed = true;
    for (const Finding& finding : findings) {
        // A finding with an identifier is placed at its message's origin; origin_by_id is 65536
        // long, so any 16-bit identifier indexes it. A finding about no message, or about a
        // message whose origin has no path, is placed at the source's path alone.
        const TextOrigin* origin = finding.id ? &origin_by_id[*finding.id] : nullptr;
        const std::string where = origin != nullptr && origin->path != nullptr ? place(*origin->path, origin->line)
                                                                               : place(source_path);
        const std::string message = readable_message(finding, code_page);
        if (finding.severity == Severity::error) {
            problems.error(where, message);
            // Warnings never fail the check. One error fails it, but every finding after it is
            // still reported.
            passed = false;
        } else {
            problems.warning(where, message);
        }
    }
    return passed;
}
