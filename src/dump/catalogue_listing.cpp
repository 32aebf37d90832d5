/*
 * Writes the message records of checked catalogue blocks back out as lines of language source,
 * either with their bytes unchanged or converted to UTF-8 through a code page for reading. Each
 * writer walks message_records of one block in block order. write_listing walks catalogue_entries
 * of the whole file: a head comment first, then for each language a blank line, a "# " comment
 * with its code, block length and message count, and its message lines. run_dump checks the whole
 * file before calling any of these.
 */
#include "dump/catalogue_listing.h"

#include "dump/dump_messages.h"

#include <iterator>
#include <string>
#include <string_view>

// Counts by walking the records once; a block without records gives 0.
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
        // fwrite with the record's size, not fputs, because the text is a span of bytes with no
        // terminating NUL; bytes from 0x80 up go out untouched.
        std::fwrite(record.text.data(), 1, record.text.size(), out);
        std::fputc('\n', out);
    }
}

void write_charset_line(std::FILE* out, const CodePage& code_page)
{
    std::fprintf(out, "# charset: %s\n", code_page_name(code_page).c_str());
}

namespace {

// Writes one message line per record of a checked block, each text in UTF-8
// through code_page.
void write_readable_messages(std::FILE* out, std::span<const unsigned char> block, const CodePage& code_page)
{
    for (const MessageRecord& record : message_records(block)) {
        write_message_numbers(out, record.message_id);
        std::fputc(':', out);
        const std::string text = readable_text(
            std::string_view(reinterpret_cast<const char*>(record.text.data()), record.text.size()), &code_page);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }
}

} // namespace

void write_listing(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind,
                   const CodePage* code_page)
{
    const CatalogueEntries entries = catalogue_entries(file, kind);
    // The entries are counted in a walk of their own before any language is written, so that the
    // head line can state the number of languages.
    const auto language_count = static_cast<std::size_t>(std::ranges::distance(entries.begin(), entries.end()));
    std::fputs(listing_head_line(kind, language_count).c_str(), out);

    for (const LanguageEntry& entry : entries) {
        const std::size_t message_count = count_messages(entry.block);
        std::fputs("\n# ", out);
        write_language_code(out, entry.code);
        std::fputs(listing_language_line(entry.block.size(), message_count).c_str(), out);
        // Only with a code page are the texts converted; without one, each language's lines
        // compile back to the same block.
        if (code_page != nullptr) write_readable_messages(out, entry.block, *code_page);
        else write_language_source(out, entry.block);
    }
}
