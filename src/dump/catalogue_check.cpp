#include "dump/catalogue_check.h"

#include "catalogue/catalogue_text.h"
#include "check/finding_text.h"
#include "check/json_writer.h"
#include "check/language_check.h"
#include "dump/report_words.h"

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

void write_text_language(std::FILE* out, LanguageCode code, const LanguageCheck& check)
{
    write_language_code(out, code);
    std::fprintf(out, ": %lu message%s\n", static_cast<unsigned long>(check.messages), plural(check.messages));
    write_id_list(out, "repeated", check.repeated);
    write_id_list(out, "lacks", check.missing);
    write_id_list(out, "only here", check.only_here);
    for (const Finding& finding : check.findings) write_finding_line(out, finding, nullptr);
}

std::string_view code_bytes(const LanguageCode& code) { return {code.c_str(), 2}; }

} // namespace

CheckTotals write_check_report(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind,
                               std::string_view path, CheckReportForm form)
{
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
        std::fprintf(out, "%s: valid, %lu language%s", kind_name(kind), static_cast<unsigned long>(language_count),
                     plural(language_count));
        if (reference_entry) {
            std::fputs(", compared with ", out);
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
        const LanguageCheck check = check_language(messages, path, code_bytes(entry.code), PlaceKind::offset,
                                                   &reference, is_source_language);
        for (const Finding& finding : check.findings) {
            if (finding.severity == Severity::error) ++totals.errors;
            else ++totals.warnings;
        }
        if (form == CheckReportForm::text) {
            write_text_language(out, entry.code, check);
        } else {
            std::fputs(first_language ? "\n  " : ",\n  ", out);
            write_json_language(out, code_bytes(entry.code), path, check, nullptr);
        }
        first_language = false;
    }

    if (form == CheckReportForm::json) {
        std::fprintf(out, "%s], \"errors\": %lu, \"warnings\": %lu}\n", first_language ? "" : "\n",
                     static_cast<unsigned long>(totals.errors), static_cast<unsigned long>(totals.warnings));
    }
    return totals;
}
