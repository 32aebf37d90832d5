#include "dump/catalogue_listing.h"

namespace {

std::size_t count_entries(std::span<const unsigned char> file, CatalogueKind kind)
{
    std::size_t count = 0;
    CatalogueCursor cursor;
    start_catalogue(file, kind, cursor);
    LanguageEntry entry;
    while (!catalogue_at_end(cursor) && next_catalogue_entry(cursor, entry).fault == CatalogueFault::none) {
        ++count;
    }
    return count;
}

} // namespace

const char* kind_name(CatalogueKind kind)
{
    return kind == CatalogueKind::catalogue_file ? "catalogue file" : "default catalogue file";
}

const char* plural(std::size_t count) { return count == 1 ? "" : "s"; }

std::size_t count_messages(std::span<const unsigned char> block)
{
    std::size_t count = 0;
    std::size_t offset = 0;
    MessageRecord record;
    while (next_message_record(block, offset, record)) ++count;
    return count;
}

void write_language_source(std::FILE* out, std::span<const unsigned char> block)
{
    std::size_t offset = 0;
    MessageRecord record;
    while (next_message_record(block, offset, record)) {
        write_message_numbers(out, record.message_id);
        std::fputc(':', out);
        std::fwrite(record.text.data(), 1, record.text.size(), out);
        std::fputc('\n', out);
    }
}

void write_listing(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind)
{
    const std::size_t language_count = count_entries(file, kind);
    std::fprintf(out, "# %s, %lu language%s\n", kind_name(kind), static_cast<unsigned long>(language_count),
                 plural(language_count));

    CatalogueCursor cursor;
    start_catalogue(file, kind, cursor);
    LanguageEntry entry;
    while (!catalogue_at_end(cursor) && next_catalogue_entry(cursor, entry).fault == CatalogueFault::none) {
        const std::size_t message_count = count_messages(entry.block);
        std::fputs("\n# ", out);
        write_language_code(out, entry.code);
        std::fprintf(out, ": block length %lu, %lu message%s\n", static_cast<unsigned long>(entry.block.size()),
                     static_cast<unsigned long>(message_count), plural(message_count));
        write_language_source(out, entry.block);
    }
}
