#include "dump/catalogue_check.h"

#include "catalogue/catalogue_text.h"
#include "check/finding_messages.h"
#include "check/finding_text.h"
#include "check/json_writer.h"
#include "check/language_check.h"
#include "dump/dump_messages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The reference: the first EN entry, or the first entry when there is no EN;
// nothing for a file without entries.
std::optional<LanguageEntry> find_reference_entry(const CatalogueEntries& entries)
{
    std::optional<LanguageEntry> first;
    for (const LanguageEntry& entry : entries) {
        if (entry.code.is_default()) return entry;
        if (!first) first = entry;
    }
    return first;
}

// Fills messages with the entry's records, placed at their offsets in the
// file. The vector is reused from language to language.
void read_messages(std::span<const unsigned char> file, const LanguageEntry& entry,
                   std::vector<CheckedMessage>& messages)
{
    messages.clear();
    const auto block_offset = static_cast<std::size_t>(entry.block.data() - file.data());
    for (const MessageRecord& record : message_records(entry.block)) {
        messages.push_back({record.message_id,
                            std::string_view(reinterpret_cast<const char*>(record.text.data()), record.text.size()),
                            std::uint64_t{block_offset + record.offset}});
    }
}

void write_id_list(std::FILE* out, const char* label, const std::vector<std::uint16_t>& ids)
{
    if (ids.empty()) return;
    std::fprintf(out, "  %s:", label);
    for (const std::uint16_t id : ids) {
        std::fputc(' ', out);
        write_message_numbers(out, id);
    }
    std::fputc('\n', out);
}

void write_text_language(std::FILE* out, LanguageCode code, const LanguageCheck& check, const CodePage* code_page)
{
    write_language_code(out, code);
    std::fputs(check_language_line(check.messages).c_str(), out);
    write_id_list(out, check_repeated_label, check.repeated);
    write_id_list(out, check_lacks_label, check.missing);
    write_id_list(out, check_only_here_label, check.only_here);
    for (const Finding& finding : check.findings) write_finding_line(out, finding, code_page);
}

std::string_view code_bytes(const LanguageCode& code) { return {code.c_str(), 2}; }

// The charset findings of a language's messages: one error for each message
// that holds a byte code_page leaves undefined, at its first such byte, in
// the order of the messages.
std::vector<Finding> charset_findings(const std::vector<CheckedMessage>& messages, std::string_view path,
                                      const CodePage& code_page)
{
    std::vector<Finding> findings;
    for (const CheckedMessage& message : messages) {
        for (std::size_t at = 0; at < message.text.size(); ++at) {
            const auto byte = static_cast<unsigned char>(message.text[at]);
            if (character_of_byte(code_page, byte) != undefined_character) continue;
            findings.push_back({std::string(path), message.position, PlaceKind::offset, Severity::error,
                                CheckName::charset, message.id,
                                undefined_byte_text(message.id, byte, at, code_page_name(code_page),
                                                    CodePageOrigin::charset_option)});
            break;
        }
    }
    return findings;
}

// The utf8 findings of a language's messages: a text whose bytes from 0x80
// up are all parts of UTF-8 characters (as utf8_reading reads them), one at
// least, was written in UTF-8, not in a DOS code page. When every such text of the language is, the
// language is told of once, at the first; else each such text.
std::vector<Finding> utf8_findings(const std::vector<CheckedMessage>& messages, std::string_view path)
{
    std::vector<const CheckedMessage*> in_utf8;
    bool other_bytes = false;
    for (const CheckedMessage& message : messages) {
        const Utf8Reading reading = utf8_reading(message.text);
        if (reading.other_bytes) other_bytes = true;
        else if (reading.utf8_characters) in_utf8.push_back(&message);
    }
    std::vector<Finding> findings;
    if (in_utf8.empty()) return findings;
    const auto finding_at = [&](const CheckedMessage& message, std::string text) {
        return Finding{std::string(path), message.position, PlaceKind::offset, Severity::warning, CheckName::utf8,
                       message.id, std::move(text)};
    };
    if (!other_bytes) {
        findings.push_back(finding_at(*in_utf8.front(), utf8_language_text(in_utf8.front()->id)));
        return findings;
    }
    for (const CheckedMessage* message : in_utf8) findings.push_back(finding_at(*message, utf8_message_text(message->id)));
    return findings;
}

// Merges findings of the messages' bytes (in position order) into the
// language's own findings, which are in position order before the missing
// messages': a record's byte findings come before its other findings, as
// kaldrun-check reports a line's bytes before the comparison of its message.
void add_byte_findings(std::vector<Finding>&& found, LanguageCheck& check)
{
    if (found.empty()) return;
    std::stable_sort(found.begin(), found.end(),
                     [](const Finding& a, const Finding& b) { return a.position < b.position; });
    for (const Finding& finding : found) ++(finding.severity == Severity::error ? check.errors : check.warnings);
    std::vector<Finding> own = std::move(check.findings);
    const auto missing_start = std::find_if(own.begin(), own.end(),
                                            [](const Finding& finding) { return finding.check == CheckName::missing; });
    std::vector<Finding> merged;
    merged.reserve(own.size() + found.size());
    std::merge(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
               std::make_move_iterator(own.begin()), std::make_move_iterator(missing_start),
               std::back_inserter(merged),
               [](const Finding& a, const Finding& b) { return a.position < b.position; });
    std::move(missing_start, own.end(), std::back_inserter(merged));
    check.findings = std::move(merged);
}

// The severities that --strict and --require-complete give, with the
// language's counts made to agree.
void apply_severities(LanguageCheck& check, bool strict, bool require_complete)
{
    if (!strict && !require_complete) return;
    check.errors = 0;
    check.warnings = 0;
    for (Finding& finding : check.findings) {
        if (finding.check == CheckName::missing ? require_complete : strict) finding.severity = Severity::error;
        ++(finding.severity == Severity::error ? check.errors : check.warnings);
    }
}

} // namespace

CheckTotals write_check_report(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind,
                               std::string_view path, const CheckReportOptions& options)
{
    const CheckReportForm form = options.form;
    const CatalogueEntries entries = catalogue_entries(file, kind);
    const std::optional<LanguageEntry> reference_entry = find_reference_entry(entries);

    std::vector<CheckedMessage> messages;
    Reference reference;
    if (reference_entry) {
        read_messages(file, *reference_entry, messages);
        reference = make_reference(code_bytes(reference_entry->code), path, PlaceKind::offset, messages);
    }

    if (form == CheckReportForm::text) {
        const auto language_count = static_cast<std::size_t>(std::ranges::distance(entries.begin(), entries.end()));
        std::fputs(check_head_text(kind, language_count).c_str(), out);
        if (reference_entry) {
            std::fputs(check_compared_with, out);
            write_language_code(out, reference_entry->code);
        }
        std::fputc('\n', out);
    } else {
        std::fputs("{\"reference\": ", out);
        if (reference_entry) write_json_string(out, code_bytes(reference_entry->code));
        else std::fputs("null", out);
        std::fputs(", \"languages\": [", out);
    }

    CheckTotals totals;
    bool first_language = true;
    for (const LanguageEntry& entry : entries) {
        read_messages(file, entry, messages);
        // Only EN is the language the messages are written in: a reference
        // that is not EN (a file without EN) is a translation like the others,
        // so its %n and a '%' that starts no conversion are errors. Compared
        // with itself it lacks nothing, has nothing of its own and keeps its
        // conversions.
        const bool is_source_language = entry.offset == reference_entry->offset && entry.code.is_default();
        LanguageCheck check = check_language(messages, path, code_bytes(entry.code), PlaceKind::offset, &reference,
                                             is_source_language);
        std::vector<Finding> byte_findings = utf8_findings(messages, path);
        if (options.code_page != nullptr) {
            std::vector<Finding> charset = charset_findings(messages, path, *options.code_page);
            byte_findings.insert(byte_findings.begin(), std::make_move_iterator(charset.begin()),
                                 std::make_move_iterator(charset.end()));
        }
        add_byte_findings(std::move(byte_findings), check);
        apply_severities(check, options.strict, options.require_complete);
        for (const Finding& finding : check.findings) {
            if (finding.severity == Severity::error) ++totals.errors;
            else ++totals.warnings;
        }
        if (form == CheckReportForm::text) {
            write_text_language(out, entry.code, check, options.code_page);
        } else {
            std::fputs(first_language ? "\n  " : ",\n  ", out);
            write_json_language(out, code_bytes(entry.code), path, check, options.code_page);
        }
        first_language = false;
    }

    if (form == CheckReportForm::json) {
        std::fprintf(out, "%s], \"errors\": %lu, \"warnings\": %lu}\n", first_language ? "" : "\n",
                     static_cast<unsigned long>(totals.errors), static_cast<unsigned long>(totals.warnings));
    }
    return totals;
}
