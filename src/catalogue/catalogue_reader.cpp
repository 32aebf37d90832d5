/*
 * Checks and walks catalogue bytes held in memory. start_catalogue sets a CatalogueCursor and
 * checks the signature. next_catalogue_entry checks one entry and its block, then advances the
 * cursor, and catalogue_at_end says when to stop. check_catalogue, find_language and the
 * CatalogueEntries iterator all run this start, next, at-end loop. Every fault comes back as a
 * ReadResult holding the fault kind and its byte offset from the file's start.
 */
#include "catalogue/catalogue_reader.h"

#include "catalogue/catalogue_format.h"

namespace {

std::uint16_t get_u16_le(const unsigned char* bytes)
{
    // Bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

ReadResult fault_at(CatalogueFault fault, std::size_t offset) { return {fault, offset}; }

// Checks the text and terminator of a record whose length byte is at least 2
// and whose bytes all lie inside the block.
ReadResult check_record_text(std::span<const unsigned char> text, unsigned char terminator,
                             std::size_t text_offset)
{
    // A length byte of at least 2 leaves one or more text bytes, so text.back() below is valid;
    // the earliest bad byte's offset is reported.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0x00) return fault_at(CatalogueFault::text_holds_nul, text_offset + i);
        if (text[i] == '\r') return fault_at(CatalogueFault::text_holds_cr, text_offset + i);
        if (text[i] == '\n') return fault_at(CatalogueFault::text_holds_lf, text_offset + i);
    }
    // Trailing spaces never survive the source reader.
    if (text.back() == ' ') return fault_at(CatalogueFault::text_ends_in_space, text_offset + text.size() - 1);
    if (terminator != 0x00) return fault_at(CatalogueFault::terminator_missing, text_offset + text.size());
    return {};
}

} // namespace

CatalogueKind catalogue_kind_of(std::span<const unsigned char> file)
{
    // A file shorter than two bytes counts as a catalogue file, and start_catalogue then reports
    // bad_signature.
    const bool starts_with_default_code = file.size() >= language_code_length
                                          && file[0] == default_language_code[0]
                                          && file[1] == default_language_code[1];
    return starts_with_default_code ? CatalogueKind::default_catalogue_file : CatalogueKind::catalogue_file;
}

ReadResult start_catalogue(std::span<const unsigned char> file, CatalogueKind kind, CatalogueCursor& cursor)
{
    // A default catalogue file has no signature, so its one entry starts at byte 0.
    cursor = {file, kind, 0};
    if (kind == CatalogueKind::default_catalogue_file) return {};

    for (std::size_t i = 0; i < catalogue_signature.size(); ++i) {
        // Testing i == file.size() first keeps a short file from being read past its end; the
        // fault points at the first byte that is missing or differs.
        if (i == file.size() || file[i] != catalogue_signature[i]) {
            return fault_at(CatalogueFault::bad_signature, i);
        }
    }
    cursor.next_entry = catalogue_signature.size();
    return {};
}

bool catalogue_at_end(const CatalogueCursor& cursor)
{
    // A read entry ends at byte 7 or later (4 header bytes and at least a 3-byte block), so any
    // nonzero next_entry means the one entry was read.
    if (cursor.kind == CatalogueKind::default_catalogue_file) return cursor.next_entry != 0;
    return cursor.next_entry == cursor.file.size();
}

ReadResult next_catalogue_entry(CatalogueCursor& cursor, LanguageEntry& entry)
{
    const std::span<const unsigned char> file = cursor.file;
    const std::size_t offset = cursor.next_entry;
    // The cursor never passes the file's end, so this subtraction cannot wrap; the checks run in
    // layout order and the first fault wins.
    if (file.size() - offset < entry_header_size) return fault_at(CatalogueFault::entry_cut_short, offset);

    for (std::size_t i = 0; i < language_code_length; ++i) {
        if (!is_stored_code_byte(file[offset + i])) {
            return fault_at(CatalogueFault::bad_language_code, offset + i);
        }
        if (cursor.kind == CatalogueKind::default_catalogue_file
            && file[offset + i] != static_cast<unsigned char>(default_language_code[i])) {
            return fault_at(CatalogueFault::default_entry_not_en, offset + i);
        }
    }

    const std::size_t length_offset = offset + language_code_length;
    const std::size_t block_length = get_u16_le(&file[length_offset]);
    // For example, length bytes E8 FF give 65512, which is over the limit; a length under 3 leaves
    // no room for the end record.
    if (block_length > max_block_length) return fault_at(CatalogueFault::block_length_over_65500, length_offset);
    if (block_length < end_record_size) return fault_at(CatalogueFault::block_length_under_3, length_offset);

    const std::size_t block_offset = offset + entry_header_size;
    if (file.size() - block_offset < block_length) {
        return fault_at(CatalogueFault::block_cut_short, block_offset);
    }
    const std::span<const unsigned char> block = file.subspan(block_offset, block_length);
    const ReadResult block_check = check_language_block(block, block_offset);
    if (block_check.fault != CatalogueFault::none) return block_check;

    const std::size_t entry_end = block_offset + block_length;
    if (cursor.kind == CatalogueKind::default_catalogue_file && entry_end != file.size()) {
        return fault_at(CatalogueFault::bytes_after_default_entry, entry_end);
    }

    // The entry and cursor change only on success, so after a fault next_entry still points at the
    // entry that failed.
    entry.offset = offset;
    entry.code = LanguageCode::from_stored(file[offset], file[offset + 1]);
    entry.block = block;
    cursor.next_entry = entry_end;
    return {};
}

ReadResult check_catalogue(std::span<const unsigned char> file, CatalogueKind kind)
{
    CatalogueCursor cursor;
    ReadResult result = start_catalogue(file, kind, cursor);
    while (result.fault == CatalogueFault::none && !catalogue_at_end(cursor)) {
        LanguageEntry entry;
        result = next_catalogue_entry(cursor, entry);
    }
    return result;
}

ReadResult check_language_block(std::span<const unsigned char> block, std::size_t block_offset)
{
    std::size_t offset = 0;
    for (;;) {
        // The end record must be the block's last three bytes.
        if (block.size() - offset < end_record_size) {
            // Adding block_offset makes every fault offset count from the start of the file.
            return fault_at(CatalogueFault::end_record_missing, block_offset + offset);
        }
        const std::uint16_t message_id = get_u16_le(&block[offset]);
        const std::size_t length_byte = block[offset + 2];

        // Only an all-zero header ends the block. For example, a block 05 00 04 'a' 'b' 'c' 00 00
        // 00 00 has one 7-byte record, then offset 7 reaches the end record and passes.
        if (length_byte == 0 && message_id == 0) {
            const std::size_t end = offset + end_record_size;
            if (end != block.size()) return fault_at(CatalogueFault::bytes_after_end_record, block_offset + end);
            return {};
        }
        // This also refuses a zero length byte with a nonzero identifier, and a length byte of 1,
        // which would mean an empty text.
        if (length_byte < 2) return fault_at(CatalogueFault::length_byte_below_2, block_offset + offset + 2);
        // The text and its terminator: length_byte bytes after the header.
        if (block.size() - offset - record_header_size < length_byte) {
            return fault_at(CatalogueFault::record_runs_past_block, block_offset + offset + 2);
        }

        const std::size_t text_offset = offset + record_header_size;
        const std::size_t text_length = length_byte - 1;
        const ReadResult text_check = check_record_text(block.subspan(text_offset, text_length),
                                                        block[text_offset + text_length], block_offset + text_offset);
        if (text_check.fault != CatalogueFault::none) return text_check;
        offset = text_offset + length_byte;
    }
}

bool next_message_record(std::span<const unsigned char> block, std::size_t& offset, MessageRecord& record)
{
    // Nothing is bounds-checked here, so the block must already have passed check_language_block;
    // its end record's zero length byte stops the walk.
    const std::size_t length_byte = block[offset + 2];
    if (length_byte == 0) return false;

    record.message_id = get_u16_le(&block[offset]);
    record.text = block.subspan(offset + record_header_size, length_byte - 1);
    record.offset = offset;
    offset += record_header_size + length_byte;
    return true;
}

LanguageLookup find_language(std::span<const unsigned char> file, CatalogueKind kind, LanguageCode language_code)
{
    LanguageLookup lookup;
    CatalogueCursor cursor;
    lookup.read = start_catalogue(file, kind, cursor);
    while (lookup.read.fault == CatalogueFault::none && !catalogue_at_end(cursor)) {
        lookup.read = next_catalogue_entry(cursor, lookup.entry);
        // The first entry with the code wins; a fault in any earlier entry ends the search with
        // found false and that fault in read.
        if (lookup.read.fault == CatalogueFault::none && lookup.entry.code == language_code) {
            lookup.found = true;
            break;
        }
    }
    return lookup;
}

MessageLookup find_message(std::span<const unsigned char> file, CatalogueKind kind, LanguageCode language_code,
                           std::uint16_t message_id)
{
    const LanguageLookup language = find_language(file, kind, language_code);
    MessageLookup lookup;
    lookup.read = language.read;
    // When the language is missing, text keeps its initial value; otherwise the first record with
    // the identifier wins.
    if (!language.found) return lookup;

    for (const MessageRecord& record : message_records(language.entry.block)) {
        if (record.message_id == message_id) {
            lookup.text = record.text;
            break;
        }
    }
    return lookup;
}

CatalogueEntries::iterator& CatalogueEntries::iterator::operator++()
{
    // A fault ends the walk as if the end were reached, without reporting it; check_catalogue
    // shows the fault.
    at_end_ = catalogue_at_end(cursor_) || next_catalogue_entry(cursor_, entry_).fault != CatalogueFault::none;
    return *this;
}

CatalogueEntries::iterator CatalogueEntries::begin() const
{
    iterator first;
    // When the signature is bad, begin returns the iterator as constructed and reads no entry;
    // otherwise ++ reads the first entry.
    if (start_catalogue(file_, kind_, first.cursor_).fault != CatalogueFault::none) return first;
    return ++first;
}
