/*
 * Checks the catalogue reader on byte strings built with the catalogue_bytes helpers. For each
 * ReaderCase, three readers must agree: the cursor walk (start_catalogue, then
 * next_catalogue_entry until catalogue_at_end or a fault), the catalogue_entries range and
 * check_catalogue. They must report the same first fault at the same offset and the same entries
 * before it, which describe_entry renders as text so that a mismatch reads as a string. Every
 * prefix of the worked example is checked the same way, followed by catalogue_kind_of on a few
 * file starts and find_message on a table of lookups.
 */
#include "catalogue/catalogue_reader.h"
#include "dump/dump_messages.h"

#include "support/catalogue_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// An exact-size copy, so that a read past the end leaves the allocation.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

const std::string signature = catalogue_signature_bytes;

// The worked example: EN at offset 4 (block at 8, 29 bytes), FR at 37 (block
// at 41, 18 bytes: text at 44, terminator at 55, end record at 56); 59 bytes.
const std::string en_entry = catalogue_entry("EN", record(0x0100, "File not found") + record(0x0205, "Done") + end_record);
// The EN block is 29 bytes: 18 for "File not found" (3 head bytes, 14 text bytes, the NUL), 8 for
// "Done" and 3 for the end record; FR's is 3 + 11 + 1 + 3 = 18.
const std::string fr_entry = catalogue_entry("FR", record(0x0100, "Introuvable") + end_record);
const std::string worked_example = signature + en_entry + fr_entry;

// Keeps bytes from space to tilde and writes every other byte as \xHH in upper-case hex, so that
// control bytes, NULs and high bytes show in the expected strings, e.g. 0x1A as \x1A and a tab as
// \x09.
std::string printable(std::span<const unsigned char> bytes)
{
    std::string text;
    for (const unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            // unsigned{byte} widens the byte to the unsigned int that %02X expects; eight chars
            // hold the four characters and the NUL.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned{byte});
            text += escaped;
        }
    }
    return text;
}

// What a walk through the file found: per entry "CODE@offset[block length]:"
// and its records as " id text" (id in hex), entries joined by " | "; and the
// fault that ended the walk.
struct Walk {
    std::string contents;
    ReadResult result;
};

// Appends one entry and its records to contents.
void describe_entry(const LanguageEntry& entry, std::string& contents)
{
    // The offset and block length follow the code, e.g. "@4[29]:" for the worked example's EN.
    char head[64];
    std::snprintf(head, sizeof head, "@%zu[%zu]:", entry.offset, entry.block.size());
    if (!contents.empty()) contents += " | ";
    contents += printable(entry.code.bytes()) + head;

    // The first record follows a space and each later one a comma, giving e.g. "EN@4[29]: 0100
    // File not found, 0205 Done"; an entry holding only the end record adds nothing after its
    // colon, as "FR@4[3]:" shows.
    const char* separator = " ";
    for (const MessageRecord& message : message_records(entry.block)) {
        char id[16];
        // Four hex digits, so 0x0205 prints as "0205" and 0xFFFF as "FFFF".
        std::snprintf(id, sizeof id, "%04X ", unsigned{message.message_id});
        contents += separator + std::string(id) + printable(message.text);
        separator = ", ";
    }
}

// The cursor functions, which report the fault.
Walk walk(const Bytes& file, CatalogueKind kind)
{
    Walk w;
    CatalogueCursor cursor;
    w.result = start_catalogue(file, kind, cursor);
    // A fault from start_catalogue ends the walk before any entry. A fault from
    // next_catalogue_entry ends it without describing that entry, so contents hold only the
    // entries read whole before the fault.
    while (w.result.fault == CatalogueFault::none && !catalogue_at_end(cursor)) {
        LanguageEntry entry;
        w.result = next_catalogue_entry(cursor, entry);
        if (w.result.fault != CatalogueFault::none) break;
        describe_entry(entry, w.contents);
    }
    return w;
}

// The range, which ends before a fault without naming it.
std::string contents_of_range(const Bytes& file, CatalogueKind kind)
{
    std::string contents;
    // The range stops without a word where the cursor would report a fault, so its text must equal
    // the walk's.
    for (const LanguageEntry& entry : catalogue_entries(file, kind)) describe_entry(entry, contents);
    return contents;
}

struct ReaderCase {
    std::string name;
    CatalogueKind kind;
    std::string bytes;
    CatalogueFault fault;
    // Where the first fault was found, counted from the start of the file; 0 for a valid file.
    std::size_t offset;
    std::string contents;  // of the whole file when valid, of the entries before the fault otherwise
};

// Prints only the name, so a failing case is named rather than dumped as bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

constexpr auto catalogue = CatalogueKind::catalogue_file;
constexpr auto default_file = CatalogueKind::default_catalogue_file;

ReaderCase valid(std::string name, CatalogueKind kind, std::string bytes, std::string contents)
{
    return {std::move(name), kind, std::move(bytes), CatalogueFault::none, 0, std::move(contents)};
}

ReaderCase damaged(std::string name, CatalogueKind kind, std::string bytes, CatalogueFault fault, std::size_t offset,
                   std::string contents_before = "")
{
    return {std::move(name), kind, std::move(bytes), fault, offset, std::move(contents_before)};
}

// For default_file cases the offsets count from a file with no signature. Its EN entry starts at 0
// and is 4 + 29 = 33 bytes long, so 33 is the first byte past it in DefaultFileWithTwoEntries and
// DefaultFileWithOneMoreByte.
std::vector<ReaderCase> reader_cases()
{
    using F = CatalogueFault;
    const std::string en = "EN";
    const std::string en_contents = "EN@4[29]: 0100 File not found, 0205 Done";

    // A block of exactly 65500 bytes: 253 records of 254-byte texts (258
    // bytes each, 65274), one of a 219-byte text (223) and the end record.
    std::string full_block;
    std::string full_contents = "PL@4[65500]:";
    for (int i = 0; i < 253; ++i) {
        full_block += record(0xFFFF, repeat(254, "t"));
        full_contents += (i == 0 ? " FFFF " : ", FFFF ") + repeat(254, "t");
    }
    full_block += record(0x0001, repeat(219, "u")) + end_record;
    full_contents += ", 0001 " + repeat(219, "u");

    std::string fr_terminator_replaced = worked_example;
    // Offset 55 holds FR's terminator, so the walk reads EN whole and then stops at 55 with
    // terminator_missing.
    fr_terminator_replaced[55] = 'X';

    // Each fault points at the first byte that is wrong or missing. A signature fault points at
    // the byte that differs or where a short file ends (3 for a 3-byte file), and a code fault at
    // the bad byte (5 for E0). A block length fault points at its field (6), a short block at its
    // start (8, or 41 for FR), and a record fault at its length byte (10) or at the offending text
    // byte. A missing end record points at the block's end (13 after a 5-byte record).
    return {
        // --- Valid files.
        valid("SignatureAlone", catalogue, signature, ""),
        valid("WorkedExample", catalogue, worked_example, en_contents + " | FR@37[18]: 0100 Introuvable"),
        valid("DefaultFile", default_file, en_entry, "EN@0[29]: 0100 File not found, 0205 Done"),
        // 00 00 02 78 00 starts like the end record and is a message.
        valid("EndRecordAlone_AndIdentifierZero", catalogue,
              signature + catalogue_entry("FR", end_record) + catalogue_entry("PL", hex("00 00 02 78 00") + end_record),
              "FR@4[3]: | PL@11[8]: 0000 x"),
        valid("TextBytesKept", catalogue,
              signature + catalogue_entry("EN", record(0xFFFF, "  lead") + record(0x00FF, "\x1A") + record(0x1234, "\tx\xFF")
                                                    + record(0x0101, "# a:b.c") + end_record),
              "EN@4[36]: FFFF   lead, 00FF \\x1A, 1234 \\x09x\\xFF, 0101 # a:b.c"),
        valid("LongestTextAndLongestBlock", catalogue, signature + catalogue_entry("PL", full_block), full_contents),
        // 01 and DF are the lowest and highest bytes that upper-casing gives.
        valid("CodeBytesAtTheirLimits", catalogue, signature + catalogue_entry("\x01\xDF", end_record),
              "\\x01\\xDF@4[3]:"),
        valid("SameCodeTwice", catalogue, signature + fr_entry + fr_entry,
              "FR@4[18]: 0100 Introuvable | FR@26[18]: 0100 Introuvable"),

        // --- Signature.
        damaged("EmptyFile", catalogue, "", F::bad_signature, 0),
        damaged("SignatureCutShort", catalogue, "TgK", F::bad_signature, 3),
        damaged("SignatureLastByteWrong", catalogue, "TgK\x1C" + en_entry, F::bad_signature, 3),
        damaged("SignatureInLowerCase", catalogue, "tgK\x1B" + en_entry, F::bad_signature, 0),
        damaged("DefaultFileReadAsCatalogue", catalogue, en_entry, F::bad_signature, 0),

        // --- Entry head: code and block length.
        damaged("EntryCutShort_CodeOnly", catalogue, signature + en, F::entry_cut_short, 4),
        damaged("EntryCutShort_HalfALength", catalogue, signature + en + "\x03", F::entry_cut_short, 4),
        damaged("SecondEntryCutShort", catalogue, signature + en_entry + "FR\x12", F::entry_cut_short, 37, en_contents),
        damaged("CodeByteNul", catalogue, signature + catalogue_entry(std::string("\0N", 2), end_record),
                F::bad_language_code, 4),
        damaged("CodeByteE0", catalogue, signature + catalogue_entry("E\xE0", end_record), F::bad_language_code, 5),
        damaged("BlockLength65501", catalogue, signature + en + hex("DD FF") + end_record, F::block_length_over_65500, 6),
        damaged("BlockLength65535", catalogue, signature + en + hex("FF FF") + end_record, F::block_length_over_65500, 6),
        damaged("BlockLength2", catalogue, signature + en + hex("02 00  00 00"), F::block_length_under_3, 6),
        damaged("BlockLength0", catalogue, signature + en + hex("00 00") + en_entry, F::block_length_under_3, 6),
        damaged("BlockCutShort", catalogue, signature + en_entry.substr(0, 32), F::block_cut_short, 8),
        damaged("SecondBlockCutShort", catalogue, worked_example.substr(0, 58), F::block_cut_short, 41, en_contents),

        // --- Message records: the block starts at offset 8, so its record's
        // length byte is at 10 and its text at 11.
        damaged("LengthByte1", catalogue, signature + catalogue_entry("EN", hex("01 01 01 00") + end_record),
                F::length_byte_below_2, 10),
        // Identifier 0x0100 and length byte 0: not an end record.
        damaged("LengthByte0AfterAnIdentifier", catalogue, signature + catalogue_entry("EN", hex("00 01 00") + end_record),
                F::length_byte_below_2, 10),
        // Past its block of 7 bytes the file goes on with what would complete
        // the record and end the block.
        damaged("RecordRunsPastBlock", catalogue, signature + catalogue_entry("EN", hex("00 01 05 61 62 63 64")) + hex("00 00 00 00"),
                F::record_runs_past_block, 10),
        // The terminator came after "a": length byte 5 announced four bytes.
        damaged("TerminatorTooEarly_TextHoldsNul", catalogue,
                signature + catalogue_entry("EN", hex("00 01 05 61 00 63 64 00") + end_record), F::text_holds_nul, 12),
        damaged("TextHoldsCr", catalogue, signature + catalogue_entry("EN", hex("00 01 04 61 0D 62 00") + end_record),
                F::text_holds_cr, 12),
        damaged("TextHoldsLf", catalogue, signature + catalogue_entry("EN", hex("00 01 04 61 62 0A 00") + end_record),
                F::text_holds_lf, 13),
        damaged("TextEndsInSpace", catalogue, signature + catalogue_entry("EN", hex("00 01 03 61 20 00") + end_record),
                F::text_ends_in_space, 12),
        damaged("TextIsOneSpace", catalogue, signature + catalogue_entry("EN", hex("00 01 02 20 00") + end_record),
                F::text_ends_in_space, 11),
        damaged("TerminatorMissing", catalogue, signature + catalogue_entry("EN", hex("00 01 02 61 62") + end_record),
                F::terminator_missing, 12),
        damaged("TerminatorMissingInSecondEntry", catalogue, fr_terminator_replaced, F::terminator_missing, 55,
                en_contents),

        // --- End record: it closes every block, as its last three bytes.
        damaged("EndRecordMissing", catalogue, signature + catalogue_entry("EN", record(0x0100, "a")),
                F::end_record_missing, 13),
        damaged("EndRecordCutShort", catalogue, signature + catalogue_entry("EN", record(0x0100, "a") + hex("00 00")),
                F::end_record_missing, 13),
        damaged("EndRecordMisplaced_RecordAfterIt", catalogue,
                signature + catalogue_entry("EN", end_record + record(0x0100, "a")), F::bytes_after_end_record, 11),
        damaged("ZeroByteAfterEndRecord", catalogue, signature + catalogue_entry("EN", end_record + hex("00")),
                F::bytes_after_end_record, 11),

        // --- Default catalogue file: the EN entry alone.
        damaged("DefaultFileEmpty", default_file, "", F::entry_cut_short, 0),
        damaged("DefaultFileOfFr", default_file, fr_entry, F::default_entry_not_en, 0),
        damaged("DefaultFileOfEx", default_file, catalogue_entry("EX", end_record), F::default_entry_not_en, 1),
        damaged("DefaultFileCutShort", default_file, en_entry.substr(0, 32), F::block_cut_short, 4),
        damaged("DefaultFileWithTwoEntries", default_file, en_entry + fr_entry, F::bytes_after_default_entry, 33),
        damaged("DefaultFileWithOneMoreByte", default_file, en_entry + hex("00"), F::bytes_after_default_entry, 33),
    };
}

class CatalogueReader : public testing::TestWithParam<ReaderCase> {};

TEST_P(CatalogueReader, FindsContentsOrFirstFault)
{
    const ReaderCase& c = GetParam();
    const Bytes file = bytes_of(c.bytes);

    // All three readers are held to the same fault and offset; the walk and the range are also
    // held to the same contents.
    const Walk w = walk(file, c.kind);
    EXPECT_EQ(w.result.fault, c.fault) << catalogue_fault_text(w.result.fault);
    EXPECT_EQ(w.result.offset, c.offset);
    EXPECT_EQ(w.contents, c.contents);
    EXPECT_EQ(contents_of_range(file, c.kind), c.contents);

    // check_catalogue returns only a ReadResult: the fault and its offset, with no entries.
    const ReadResult checked = check_catalogue(file, c.kind);
    EXPECT_EQ(checked.fault, c.fault);
    EXPECT_EQ(checked.offset, c.offset);
}

// The cases' names become the test names, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CatalogueReader, testing::ValuesIn(reader_cases()),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// A catalogue that ends anywhere inside an entry is cut short there; one that
// ends between entries is a shorter valid catalogue.
TEST(CatalogueReaderCuts, EveryCutOfTheWorkedExample)
{
    // Every length from 0 up to the full 59 bytes, the full length included.
    for (std::size_t length = 0; length <= worked_example.size(); ++length) {
        SCOPED_TRACE(length);
        CatalogueFault fault = CatalogueFault::none;
        std::size_t offset = 0;
        // Lengths 4, 37 and 59 end between entries and match no branch, so they keep no fault: the
        // signature alone, the EN entry alone and the whole file. Length 30, for example, stops
        // inside EN's block, which starts at 8, so it gives block_cut_short at 8.
        if (length < 4) {
            fault = CatalogueFault::bad_signature;
            offset = length;
        } else if (length > 4 && length < 8) {
            fault = CatalogueFault::entry_cut_short;
            offset = 4;
        } else if (length >= 8 && length < 37) {
            fault = CatalogueFault::block_cut_short;
            offset = 8;
        } else if (length > 37 && length < 41) {
            fault = CatalogueFault::entry_cut_short;
            offset = 37;
        } else if (length >= 41 && length < 59) {
            fault = CatalogueFault::block_cut_short;
            offset = 41;
        }
        const ReadResult result = check_catalogue(bytes_of(worked_example.substr(0, length)), CatalogueKind::catalogue_file);
        EXPECT_EQ(result.fault, fault);
        EXPECT_EQ(result.offset, offset);
    }
}

TEST(CatalogueKindOf, DefaultFileStartsWithEn)
{
    // A file counts as default when its first two bytes are upper-case EN, even with nothing after
    // them; fewer than two bytes, lower case or a leading signature give catalogue_file.
    EXPECT_EQ(catalogue_kind_of(bytes_of(en_entry)), CatalogueKind::default_catalogue_file);
    EXPECT_EQ(catalogue_kind_of(bytes_of("EN")), CatalogueKind::default_catalogue_file);
    EXPECT_EQ(catalogue_kind_of(bytes_of(worked_example)), CatalogueKind::catalogue_file);
    EXPECT_EQ(catalogue_kind_of(bytes_of("E")), CatalogueKind::catalogue_file);
    EXPECT_EQ(catalogue_kind_of(bytes_of("en")), CatalogueKind::catalogue_file);
    EXPECT_EQ(catalogue_kind_of(bytes_of("")), CatalogueKind::catalogue_file);
}

struct LookupCase {
    std::string name;
    CatalogueKind kind;
    std::string bytes;
    const char* code;
    std::uint16_t message_id;
    std::string text;  // empty: not found
    CatalogueFault fault;
    // The fault met during the lookup and its offset; none and 0 when nothing read on the way was
    // damaged.
    std::size_t offset;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

std::vector<LookupCase> lookup_cases()
{
    using F = CatalogueFault;
    // The same identifier twice in EN, and EN twice.
    const std::string repeats = signature + catalogue_entry("EN", record(0x0102, "first") + record(0x0102, "second") + end_record)
                                + catalogue_entry("EN", record(0x0102, "later entry") + end_record);
    // The worked example without its last byte: FR's block is cut short at 41, after an EN entry
    // that is whole.
    const std::string damaged_fr = worked_example.substr(0, 58);
    const std::string damaged_after_en = en_entry + fr_entry;  // as a default file: bytes after its entry
    // Identifier 0x0102 appears twice in the first EN entry and once in a second EN entry. The
    // lookup must give "first", so it stops at the first match in the first entry with that code.
    return {
        {"FirstLanguage", catalogue, worked_example, "EN", 0x0205, "Done", F::none, 0},
        {"SecondLanguage", catalogue, worked_example, "FR", 0x0100, "Introuvable", F::none, 0},
        {"MessageAbsent", catalogue, worked_example, "FR", 0x0205, "", F::none, 0},
        {"LanguageAbsent", catalogue, worked_example, "PL", 0x0100, "", F::none, 0},
        // Codes are compared as stored: upper case.
        {"LowerCaseCodeIsAnotherCode", catalogue, worked_example, "en", 0x0100, "", F::none, 0},
        {"FirstOfRepeatedMessages", catalogue, repeats, "EN", 0x0102, "first", F::none, 0},
        {"DefaultFile", default_file, en_entry, "EN", 0x0100, "File not found", F::none, 0},
        // Entries up to the one looked in are checked; those after it are not.
        {"DamageBeforeTheLanguage", catalogue, damaged_fr, "FR", 0x0100, "", F::block_cut_short, 41},
        {"DamageAfterTheLanguage", catalogue, damaged_fr, "EN", 0x0205, "Done", F::none, 0},
        {"DamagedSignature", catalogue, "tgK\x1B" + en_entry, "EN", 0x0205, "", F::bad_signature, 0},
        {"DefaultFileWithMore", default_file, damaged_after_en, "EN", 0x0205, "", F::bytes_after_default_entry, 33},
    };
}

class FindMessage : public testing::TestWithParam<LookupCase> {};

TEST_P(FindMessage, FirstMatchOrFault)
{
    const LookupCase& c = GetParam();
    const Bytes file = bytes_of(c.bytes);
    // The code bytes are passed as stored, so "en" must match no entry, because EN is stored in
    // upper case.
    const auto code = LanguageCode::from_stored(static_cast<unsigned char>(c.code[0]), static_cast<unsigned char>(c.code[1]));
    const MessageLookup lookup = find_message(file, c.kind, code, c.message_id);
    // A message that is not found gives an empty text, which printable leaves empty to match the
    // table.
    EXPECT_EQ(printable(lookup.text), c.text);
    EXPECT_EQ(lookup.read.fault, c.fault) << catalogue_fault_text(lookup.read.fault);
    // A fault in an entry after the one searched is never reported: DamageAfterTheLanguage finds
    // EN's "Done" with no fault.
    EXPECT_EQ(lookup.read.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindMessage, testing::ValuesIn(lookup_cases()),
                         [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

} // namespace
