// Reading catalogue files back: the catalogue file "tanglor.lng" (signature,
// then entries) and the default catalogue file "DEFAULT.LNG" (the EN entry
// alone). The reader accepts exactly what kaldrun writes and names the first
// rule that other bytes break, with the offset where it found the fault. It
// never reads past the bytes it was given and never allocates, so a program
// can use it to look up one message in a catalogue held in memory.
//
// Offsets count bytes from the start of the file. A fault in the value of a
// byte or field points at that byte or field; a structure that the file or
// its block is too short to hold points at where that structure starts.
#pragma once

#include "catalogue/language_code.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

enum class CatalogueFault {
    none,
    bad_signature,              // at the first byte that differs from "TgK" 0x1B, or is missing
    entry_cut_short,            // fewer than 4 bytes left for code and block length
    bad_language_code,          // a code byte that upper-casing never gives: NUL, or 0xE0 and up
    default_entry_not_en,       // the default catalogue file holds another language
    bytes_after_default_entry,  // the default catalogue file holds more than one entry
    block_length_over_65500,
    block_length_under_3,
    block_cut_short,            // the file ends before the block does
    length_byte_below_2,        // a message record with a length byte of 0 or 1
    record_runs_past_block,     // the length byte reaches beyond the block
    text_holds_nul,             // the terminator comes before the length byte says
    text_holds_cr,
    text_holds_lf,
    text_ends_in_space,
    terminator_missing,         // the byte after the text is not 0
    end_record_missing,         // the records reach the end of the block, or leave 1 or 2 bytes
    bytes_after_end_record,
};

struct ReadResult {
    CatalogueFault fault = CatalogueFault::none;
    std::size_t offset = 0;  // where the fault was found; 0 when there is none
};

enum class CatalogueKind { catalogue_file, default_catalogue_file };

// A default catalogue file starts with its code, "EN"; every other file is
// taken for a catalogue file, which must start with the signature.
CatalogueKind catalogue_kind_of(std::span<const unsigned char> file);

struct LanguageEntry {
    std::size_t offset = 0;                // of the entry's first byte in the file
    LanguageCode code = LanguageCode::from_stored(0, 0);  // as stored, already upper-cased
    std::span<const unsigned char> block;  // end record included; starts at offset + 4
};

struct MessageRecord {
    std::uint16_t message_id = 0;
    std::span<const unsigned char> text;  // 1 to 254 bytes, without the terminator
    std::size_t offset = 0;               // of the record's first byte in its block
};

// Where reading a file has got to: the offset of the next entry.
struct CatalogueCursor {
    std::span<const unsigned char> file;
    CatalogueKind kind = CatalogueKind::catalogue_file;
    std::size_t next_entry = 0;
};

// Starts reading file as the given kind; for a catalogue file, checks the
// signature.
ReadResult start_catalogue(std::span<const unsigned char> file, CatalogueKind kind, CatalogueCursor& cursor);

// Whether the file holds no further entry: a catalogue file at its last byte,
// a default catalogue file once its entry was read.
bool catalogue_at_end(const CatalogueCursor& cursor);

// Reads the next entry, checks it whole, its block included, and moves the
// cursor past it. Call only when catalogue_at_end is false. On a fault the
// entry is not filled in and the cursor stays where it was.
ReadResult next_catalogue_entry(CatalogueCursor& cursor, LanguageEntry& entry);

// Checks a whole file of the given kind: the first fault, or none.
ReadResult check_catalogue(std::span<const unsigned char> file, CatalogueKind kind);

// Checks one language block; block_offset, where it starts in its file, only
// places the fault.
ReadResult check_language_block(std::span<const unsigned char> block, std::size_t block_offset);

// Reads the message record at offset of a checked block and moves offset past
// it. Returns false, and leaves offset alone, at the end record.
bool next_message_record(std::span<const unsigned char> block, std::size_t& offset, MessageRecord& record);

// The entries of a file that check_catalogue found sound, in file order:
//
//   for (const LanguageEntry& entry : catalogue_entries(file, kind)) ...
//
// Each step reads the next entry with next_catalogue_entry; on a file that
// was not checked, the entries end before the first fault, which is not
// reported: callers that must know of faults use the cursor functions.
class CatalogueEntries {
public:
    class iterator {
    public:
        using value_type = LanguageEntry;
        using difference_type = std::ptrdiff_t;
        const LanguageEntry& operator*() const { return entry_; }
        const LanguageEntry* operator->() const { return &entry_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return at_end_; }

    private:
        friend class CatalogueEntries;
        CatalogueCursor cursor_;
        LanguageEntry entry_;
        bool at_end_ = true;
    };

    CatalogueEntries(std::span<const unsigned char> file, CatalogueKind kind) : file_(file), kind_(kind) {}
    iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const unsigned char> file_;
    CatalogueKind kind_;
};
inline CatalogueEntries catalogue_entries(std::span<const unsigned char> checked_file, CatalogueKind kind)
{
    return {checked_file, kind};
}

// The message records of a checked block, in block order, the end record
// excluded:
//
//   for (const MessageRecord& record : message_records(entry.block)) ...
class MessageRecords {
public:
    class iterator {
    public:
        using value_type = MessageRecord;
        using difference_type = std::ptrdiff_t;
        const MessageRecord& operator*() const { return record_; }
        const MessageRecord* operator->() const { return &record_; }
        iterator& operator++()
        {
            at_end_ = !next_message_record(block_, next_, record_);
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return at_end_; }

    private:
        friend class MessageRecords;
        std::span<const unsigned char> block_;
        std::size_t next_ = 0;
        MessageRecord record_;
        bool at_end_ = true;
    };

    explicit MessageRecords(std::span<const unsigned char> block) : block_(block) {}
    iterator begin() const
    {
        iterator first;
        first.block_ = block_;
        return ++first;
    }
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const unsigned char> block_;
};
inline MessageRecords message_records(std::span<const unsigned char> checked_block) { return MessageRecords(checked_block); }

// Finds the first entry whose code is language_code, as stored. Every
// entry up to and including that one is checked; found is false when the
// language is absent or on a fault.
struct LanguageLookup {
    ReadResult read;
    bool found = false;
    LanguageEntry entry;
};
LanguageLookup find_language(std::span<const unsigned char> file, CatalogueKind kind, LanguageCode language_code);

// Looks up a message the way a program would: the first entry whose code is
// language_code, and in it the first record with message_id. The text is
// empty when the language or the message is absent, or on a fault.
struct MessageLookup {
    ReadResult read;
    std::span<const unsigned char> text;
};
MessageLookup find_message(std::span<const unsigned char> file, CatalogueKind kind, LanguageCode language_code,
                           std::uint16_t message_id);
