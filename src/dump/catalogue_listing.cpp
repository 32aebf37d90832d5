#include "dump/catalogue_listing.h"

#include "dump/report_words.h"

#include <iterator>

std::size_t count_messages(std::span<const unsigned char> block)
{
    const MessageRecords records = message_records(block);
    return static_cast<std::size_t>(std::ranges::distance(records.begin(), records.end()));
}

void write_language_source(std::FILE* out, std::span<const unsigned char> block)
{
    for (const MessageRecord& record : message_records(block)) {
        write_message_numbers(out, record.message_id);
        std::fputc(':', out);
        std::fwrite(record.text.data(), 1, record.text.size(), out);
        std::fputc('\n', out);
    }
}

void write_listing(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind)
{
    const CatalogueEntries entries = catalogue_entries(file, kind);
    const auto language_count = static_cast<std::size_t>(std::ranges::distance(entries.begin(), entries.end()));
    std::fprintf(out, "# %s, %lu language%s\n", kind_name(kind), static_cast<unsigned long>(language_count),
                 plural(language_count));

    for (const LanguageEntry& entry : entries) {
        const std::size_t message_count = count_messages(entry.block);
        std::fputs("\n# ", out);
        write_language_code(out, entry.code);
        std::fprintf(out, ": block length %lu, %lu message%s\n", static_cast<unsigned long>(entry.block.size()),
                     static_cast<unsigned long>(message_count), plural(message_count));
        write_language_source(out, entry.block);
    }
}
