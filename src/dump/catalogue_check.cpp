#include "dump/catalogue_check.h"

#include "catalogue/catalogue_format.h"
#include "dump/catalogue_listing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using MessageIds = std::vector<std::uint16_t>;

struct LanguageContents {
    LanguageEntry entry;
    MessageIds sorted_ids;  // every record's identifier, repeats included
};

std::vector<LanguageContents> read_languages(std::span<const unsigned char> file, CatalogueKind kind)
{
    std::vector<LanguageContents> languages;
    CatalogueCursor cursor;
    start_catalogue(file, kind, cursor);
    LanguageContents language;
    while (!catalogue_at_end(cursor)
           && next_catalogue_entry(cursor, language.entry).fault == CatalogueFault::none) {
        language.sorted_ids.clear();
        std::size_t offset = 0;
        MessageRecord record;
        while (next_message_record(language.entry.block, offset, record)) {
            language.sorted_ids.push_back(record.message_id);
        }
        std::sort(language.sorted_ids.begin(), language.sorted_ids.end());
        languages.push_back(language);
    }
    return languages;
}

MessageIds unique_ids(const MessageIds& sorted_ids)
{
    MessageIds unique;
    std::unique_copy(sorted_ids.begin(), sorted_ids.end(), std::back_inserter(unique));
    return unique;
}

MessageIds repeated_ids(const MessageIds& sorted_ids)
{
    MessageIds repeated;
    for (std::size_t i = 1; i < sorted_ids.size(); ++i) {
        if (sorted_ids[i] == sorted_ids[i - 1] && (repeated.empty() || repeated.back() != sorted_ids[i])) {
            repeated.push_back(sorted_ids[i]);
        }
    }
    return repeated;
}

MessageIds ids_in_first_only(const MessageIds& first, const MessageIds& second)
{
    MessageIds difference;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(difference));
    return difference;
}

void write_id_list(std::FILE* out, const char* label, const MessageIds& ids)
{
    if (ids.empty()) return;
    std::fprintf(out, "  %s:", label);
    for (const std::uint16_t id : ids) {
        std::fputc(' ', out);
        write_message_numbers(out, id);
    }
    std::fputc('\n', out);
}

} // namespace

void write_check_report(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind)
{
    const std::vector<LanguageContents> languages = read_languages(file, kind);
    std::fprintf(out, "%s: valid, %lu language%s", kind_name(kind), static_cast<unsigned long>(languages.size()),
                 plural(languages.size()));
    if (languages.empty()) {
        std::fputc('\n', out);
        return;
    }

    const auto default_language = std::find_if(languages.begin(), languages.end(),
                                               [](const LanguageContents& l) { return l.entry.code.is_default(); });
    const LanguageContents& reference = default_language != languages.end() ? *default_language : languages.front();
    const MessageIds reference_ids = unique_ids(reference.sorted_ids);
    std::fputs(", compared with ", out);
    write_language_code(out, reference.entry.code);
    std::fputc('\n', out);

    for (const LanguageContents& language : languages) {
        const MessageIds ids = unique_ids(language.sorted_ids);
        write_language_code(out, language.entry.code);
        std::fprintf(out, ": %lu message%s\n", static_cast<unsigned long>(language.sorted_ids.size()),
                     plural(language.sorted_ids.size()));
        write_id_list(out, "repeated", repeated_ids(language.sorted_ids));
        write_id_list(out, "lacks", ids_in_first_only(reference_ids, ids));
        write_id_list(out, "only here", ids_in_first_only(ids, reference_ids));
    }
}
