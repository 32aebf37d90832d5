/*
 * Renders the translation status page as one string. html_status_page picks the reference language
 * and writes the head with its inline style, the totals, and a summary table with one row per
 * language. It then appends one language_section per language. shares_of derives the translated,
 * erroneous and missing counts from a language's LanguageCheck, and the same numbers feed both the
 * summary bar and the section. language_section groups findings by message identifier. It lays out
 * rows in EN's file order followed by the language's own extra identifiers, or, when nothing is
 * compared, in the language's own file order.
 */
#include "check_tool/html_report.h"

#include "check/finding_text.h"
#include "check/id_ranges.h"
#include "check_tool/check_messages.h"
#include "catalogue/catalogue_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// The page's style: readable on a phone (the tables scroll sideways inside
// their own box rather than widening the page) and on a desktop.
constexpr char page_style[] =
    "body{font-family:system-ui,-apple-system,\"Segoe UI\",sans-serif;margin:0 auto;max-width:70rem;"
    "padding:.75rem;line-height:1.4;color:#1b1b1b;background:#fff}"
    "h1{font-size:1.5rem}h2{font-size:1.25rem;margin-top:2rem;border-bottom:1px solid #ccc}"
    ".bar{display:flex;height:1.1rem;background:#e0e0e0;border-radius:3px;overflow:hidden;min-width:6rem}"
    ".bar span{display:block;height:100%}"
    ".ok{background:#2e7d32}.bad{background:#c62828}.gap{background:#9e9e9e}"
    ".legend span{display:inline-block;width:.8rem;height:.8rem;margin:0 .25rem 0 .75rem;vertical-align:middle}"
    ".scroll{overflow-x:auto;-webkit-overflow-scrolling:touch}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:1px solid #d0d0d0;padding:.25rem .5rem;text-align:left;vertical-align:top}"
    "th{background:#f3f3f3}td.num{text-align:right;white-space:nowrap}"
    "td.text{white-space:pre-wrap;overflow-wrap:anywhere;min-width:12rem}"
    "tr.missing td{background:#fff4d6}tr.has-error td{background:#fdecec}"
    ".error{color:#b00020}.warning{color:#7a5c00}.findings{margin:.25rem 0 0;padding-left:1.1rem}";

std::string number_text(std::size_t value) { return std::to_string(value); }

// value and the noun after it, in the singular for 1: "1 error", "2 errors".
std::string counted(std::size_t value, std::string_view noun)
{
    // Only 1 takes the singular; 0 takes the plural: "0 errors".
    return number_text(value) + " " + std::string(noun) + (value == 1 ? "" : "s");
}

// part of whole as a percent with one decimal ("60.0"); 0 of nothing is 0.
std::string percent_text(std::size_t part, std::size_t whole)
{
    char text[32];
    // The whole == 0 guard avoids a division by zero; 1 of 3 gives "33.3".
    std::snprintf(text, sizeof text, "%.1f", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

std::string lower_case(std::string_view code)
{
    std::string lower(code);
    for (char& c : lower) {
        // Only ASCII A to Z change; every other byte, including those of a multi-byte character,
        // stays as it is.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The identifiers of the language's translated messages that have an error.
std::set<std::uint16_t> ids_with_errors(const CheckedLanguage& language)
{
    std::set<std::uint16_t> ids;
    const std::vector<std::uint16_t>& missing = language.check.missing;
    for (const Finding& finding : language.check.findings) {
        // Warnings and findings tied to no message add nothing.
        if (finding.severity != Severity::error || !finding.id) continue;
        // binary_search needs missing ascending. An error on a missing message is not an error in
        // a translated text.
        if (std::binary_search(missing.begin(), missing.end(), *finding.id)) continue;
        // The set counts a message with several errors once.
        ids.insert(*finding.id);
    }
    return ids;
}

struct Shares {
    std::size_t good = 0;
    std::size_t with_errors = 0;
    std::size_t missing = 0;
    std::size_t whole = 0;
};

Shares shares_of(const CheckedLanguage& language)
{
    Shares shares;
    const LanguageCheck& check = language.check;
    shares.whole = check.reference_size;
    shares.missing = check.missing.size();
    std::size_t erroneous = 0;
    for (const std::uint16_t id : ids_with_errors(language)) {
        // Only-here messages are not EN's, and not in the bar.
        if (!std::binary_search(check.only_here.begin(), check.only_here.end(), id)) ++erroneous;
    }
    // The cap keeps good from going below zero: with translated 8 and 10 erroneous identifiers,
    // with_errors is 8 and good is 0.
    shares.with_errors = std::min(erroneous, check.translated);
    // With reference_size 10, 2 missing, 8 translated and 3 with errors: good is 5, and the bar
    // reads 50.0%, 30.0% and 20.0%.
    shares.good = check.translated - shares.with_errors;
    return shares;
}

// The bar of a language compared with EN: translated without error, with
// errors, missing, each as wide as its share.
std::string bar_html(const Shares& shares)
{
    // The spans hold no text, so the aria-label gives screen readers the same three shares in
    // words.
    std::string html = "<div class=\"bar\" role=\"img\" aria-label=\"" + percent_text(shares.good, shares.whole)
                       + "% translated, " + percent_text(shares.with_errors, shares.whole) + "% with errors, "
                       + percent_text(shares.missing, shares.whole) + "% missing\">";
    const struct {
        const char* kind;
        std::size_t count;
    } parts[] = {{"ok", shares.good}, {"bad", shares.with_errors}, {"gap", shares.missing}};
    for (const auto& part : parts) {
        html += "<span class=\"" + std::string(part.kind) + "\" style=\"width:" + percent_text(part.count, shares.whole)
                + "%\"></span>";
    }
    return html + "</div>";
}

std::string finding_html(const Finding& finding, const CodePage* code_page)
{
    const char* severity = severity_text(finding.severity);
    std::string html = "<li class=\"" + std::string(severity) + "\">";
    // Any nonzero position is shown as a line here, whatever its place kind.
    if (finding.position != 0) html += "line " + std::to_string(finding.position) + ": ";
    // The message goes through the language's code page first and is HTML-escaped after that.
    return html + severity + " (" + check_name_text(finding.check) + "): "
           + html_escaped(readable_message(finding, code_page)) + "</li>";
}

const ReferenceMessage* message_of(const std::vector<ReferenceMessage>& messages, std::uint16_t id)
{
    // lower_bound needs messages ascending by identifier. An identifier the language lacks gives
    // nullptr.
    const auto found = std::lower_bound(messages.begin(), messages.end(), id,
                                        [](const ReferenceMessage& m, std::uint16_t wanted) { return m.id < wanted; });
    return found != messages.end() && found->id == id ? &*found : nullptr;
}

// One row of a language's table: the identifier, EN's text (when compared),
// the language's text or "missing", and the findings about the message.
std::string message_row(std::uint16_t id, const ReferenceMessage* original, const CodePage* reference_code_page,
                        const ReferenceMessage* own, const CheckedLanguage& language,
                        const std::vector<const Finding*>& findings, bool compared)
{
    const bool has_error = std::any_of(findings.begin(), findings.end(),
                                       [](const Finding* f) { return f->severity == Severity::error; });
    // A missing message is marked as missing even when it has findings with errors.
    std::string html = own == nullptr ? "<tr class=\"missing\">" : has_error ? "<tr class=\"has-error\">" : "<tr>";
    // The cell's id joins the lower-case language code and the identifier, so each row can be
    // linked to within the page.
    html += "<td class=\"num\" id=\"" + lower_case(language.code) + "-" + message_id_text(id).chars + "\">"
            + message_id_text(id).chars + "</td>";
    // The reference column appears only when compared; for an identifier only this language has,
    // original is null and the cell stays empty.
    if (compared) {
        html += "<td class=\"text\">"
                + (original ? html_escaped(readable_text(original->text, reference_code_page)) : std::string())
                + "</td>";
    }
    html += "<td class=\"text\">";
    // The reference's text goes through the reference's code page, and this one through the
    // language's own.
    if (own != nullptr) html += html_escaped(readable_text(own->text, language.code_page));
    else html += "<em>missing</em>";
    if (!findings.empty()) {
        html += "<ul class=\"findings\">";
        for (const Finding* finding : findings) html += finding_html(*finding, language.code_page);
        html += "</ul>";
    }
    return html + "</td></tr>\n";
}

std::string language_section(const CheckReport& report, const CheckedLanguage& language,
                             const CheckedLanguage* reference)
{
    const LanguageCheck& check = language.check;
    // Nothing is compared for the reference itself, for an unreadable language, or when there is
    // no reference.
    const bool compared = reference != nullptr && reference != &language && language.readable;
    std::string html = "<section id=\"" + lower_case(language.code) + "\">\n<h2>" + html_escaped(language.code)
                       + " <small>" + html_escaped(language.path) + "</small></h2>\n";
    html += "<p>";
    if (language.code_page != nullptr) html += "Code page " + html_escaped(code_page_name(*language.code_page)) + ". ";
    if (!language.readable) html += "Unreadable. ";
    else html += counted(check.messages, "message") + ". ";
    if (compared) {
        const Shares shares = shares_of(language);
        // The translated percent counts translated messages with errors too; the bar splits those
        // out.
        html += number_text(check.translated) + " of " + number_text(shares.whole) + " translated ("
                + percent_text(check.translated, shares.whole) + "%), " + number_text(shares.with_errors)
                + " with errors, " + number_text(shares.missing) + " missing, " + number_text(check.only_here.size())
                + " not in " + html_escaped(reference->code) + ". ";
    }
    html += counted(language.errors, "error") + ", " + counted(language.warnings, "warning") + ".</p>\n";
    if (compared) html += bar_html(shares_of(language)) + "\n";

    // Findings at a message go in its row; the others (a line that is no
    // message, the file as a whole) in a list before the table.
    std::map<std::uint16_t, std::vector<const Finding*>> at_message;
    std::vector<const Finding*> elsewhere;
    for (const Finding& finding : check.findings) {
        // An unreadable language has no table, so all of its findings go to the list.
        // Missing-check findings go nowhere, because a missing message shows as a row marked
        // missing.
        if (finding.id && finding.check != CheckName::missing && language.readable) at_message[*finding.id].push_back(&finding);
        else if (finding.check != CheckName::missing) elsewhere.push_back(&finding);
    }
    if (!elsewhere.empty() || check.findings_left_out != 0) {
        html += "<ul class=\"findings\">";
        for (const Finding* finding : elsewhere) html += finding_html(*finding, language.code_page);
        if (check.findings_left_out != 0) {
            // The count of findings that were cut is shown even when no other finding remains in
            // the list.
            html += "<li>" + number_text(check.findings_left_out) + " more findings, not shown</li>";
        }
        html += "</ul>\n";
    }
    if (!language.readable) return html + "</section>\n";

    html += "<div class=\"scroll\"><table>\n<thead><tr><th>Message</th>";
    if (compared) html += "<th>" + html_escaped(reference->code) + "</th>";
    html += "<th>" + html_escaped(language.code) + "</th></tr></thead>\n<tbody>\n";
    // The empty vector is static because the lambda returns a reference that must outlive each
    // call for identifiers without findings.
    static const std::vector<const Finding*> none;
    const auto findings_of = [&](std::uint16_t id) -> const std::vector<const Finding*>& {
        const auto found = at_message.find(id);
        return found == at_message.end() ? none : found->second;
    };
    if (compared) {
        // One row per EN identifier, in EN's file order; where message_of finds nothing in this
        // language, the row reads missing.
        for (const std::uint16_t id : report.reference_order) {
            html += message_row(id, message_of(reference->messages, id), reference->code_page,
                                message_of(language.messages, id), language, findings_of(id), true);
        }
        // Identifiers only this language has come last, with no reference text.
        for (const std::uint16_t id : check.only_here) {
            html += message_row(id, nullptr, reference->code_page, message_of(language.messages, id), language,
                                findings_of(id), true);
        }
    } else {
        std::vector<const ReferenceMessage*> in_file_order;
        for (const ReferenceMessage& message : language.messages) in_file_order.push_back(&message);
        // messages are ascending by identifier. The stable sort on position restores file order,
        // and equal positions keep identifier order.
        std::stable_sort(in_file_order.begin(), in_file_order.end(),
                         [](const ReferenceMessage* a, const ReferenceMessage* b) { return a->position < b->position; });
        for (const ReferenceMessage* message : in_file_order) {
            // Without a comparison there is no reference column, and missing messages get no row.
            html += message_row(message->id, nullptr, nullptr, message, language, findings_of(message->id), false);
        }
    }
    return html + "</tbody></table></div>\n</section>\n";
}

} // namespace

std::string html_escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Every byte replaced is ASCII, so the bytes of UTF-8 characters pass through unchanged.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

const char status_page_opening[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"kaldrun-check\">\n";

// The page is built starting from status_page_opening, so every page begins with that mark.
std::string html_status_page(const CheckReport& report)
{
    const CheckedLanguage* reference = nullptr;
    for (const CheckedLanguage& language : report.languages) {
        // The last readable language whose code matches is the one kept. If the reference's source
        // is unreadable, no language is compared.
        if (report.reference_code && language.code == *report.reference_code && language.readable) reference = &language;
    }
    std::string html = std::string(status_page_opening) +
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Translation status</title>\n<style>";
    html += page_style;
    html += "</style>\n</head>\n<body>\n<h1>Translation status</h1>\n";
    // The text report's totals line, its line end made the sentence's stop.
    std::string totals = totals_text(report.errors, report.warnings, report.languages.size());
    if (!totals.empty() && totals.back() == '\n') totals.pop_back();
    html += "<p>" + totals + ".";
    // The same sentence shows when there is no reference code and when the reference's source is
    // unreadable.
    if (reference == nullptr) html += " No English source: nothing was compared.";
    html += "</p>\n<p class=\"legend\"><span class=\"ok\"></span>translated<span class=\"bad\"></span>with errors"
            "<span class=\"gap\"></span>missing</p>\n";
    html += "<div class=\"scroll\"><table>\n<thead><tr><th>Language</th><th>Translated</th><th>Progress</th>"
            "<th>Missing</th><th>Errors</th><th>Warnings</th></tr></thead>\n<tbody>\n";
    for (const CheckedLanguage& language : report.languages) {
        // Unlike in its section, the reference's own row counts as compared here and shows a bar.
        const bool compared = reference != nullptr && language.readable;
        html += "<tr><td><a href=\"#" + lower_case(language.code) + "\">" + html_escaped(language.code) + "</a></td>";
        if (compared) {
            const Shares shares = shares_of(language);
            html += "<td class=\"num\">" + percent_text(language.check.translated, shares.whole) + "%</td><td>"
                    + bar_html(shares) + "</td><td class=\"num\">" + number_text(shares.missing) + "</td>";
        } else {
            // The three cells of a row that has no shares.
            html += std::string("<td>-</td><td>") + (language.readable ? "not compared" : "unreadable")
                    + "</td><td>-</td>";
        }
        html += "<td class=\"num\">" + number_text(language.errors) + "</td><td class=\"num\">"
                + number_text(language.warnings) + "</td></tr>\n";
    }
    html += "</tbody></table></div>\n";
    // Sections follow the summary rows' order, and each row's link targets its section's
    // lower-case id.
    for (const CheckedLanguage& language : report.languages) html += language_section(report, language, reference);
    return html + "</body>\n</html>\n";
}
