// What kaldrun-dump writes for a valid catalogue: message lines and the check
// report (its lists, then its findings at byte offsets: records are 5 bytes
// here, so offsets step by 5), from hand-made catalogue bytes.

#include "dump/catalogue_check.h"
#include "dump/catalogue_listing.h"

#include "support/catalogue_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies every byte of text, NULs included, because the size comes from the std::string and not
// from a terminator; the record helpers put NUL and 0x00 identifier bytes into these strings.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Everything that write put into a temporary stream.
std::string written(const std::function<void(std::FILE*)>& write)
{
    // The deleter closes the temporary stream, and so removes the file, on return and also when
    // write throws.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    // tmpfile gives null when no temporary file can be made; throwing makes that a test error
    // instead of writing through a null stream.
    if (!out) throw std::runtime_error("no temporary file");
    write(out.get());
    // After the writes the position is at the end, and an update stream needs a reposition before
    // it can switch from writing to reading; rewind does both.
    std::rewind(out.get());
    std::string text;
    // getc returns an int so that EOF stays apart from the byte 0xFF; every byte the writer
    // produced comes back, 0x1A and 0x82 included.
    for (int c = std::getc(out.get()); c != EOF; c = std::getc(out.get())) text += static_cast<char>(c);
    return text;
}

const std::string signature = catalogue_signature_bytes;

// The identifier 0x0C22 splits into 0x0C = 12 and 0x22 = 34, giving "12.34"; records come out in
// block order, and a repeated identifier is listed again.
TEST(LanguageSource, OneLinePerRecord_NumbersFromTheIdentifierBytes_TextBytesUnchanged)
{
    // High byte major, low byte minor; leading spaces, tabs, 0x1A, '#', ':'
    // and bytes from 0x80 up stay as they are.
    const std::string block = record(0x0C22, "text") + record(0x0000, "zero") + record(0xFFFF, "  two spaces")
                              + record(0x0100, "\t\x1A\x82\xFF") + record(0x0009, "#:x:") + record(0x0C22, "again")
                              + end_record;
    const Bytes bytes = bytes_of(block);
    EXPECT_EQ(written([&](std::FILE* out) { write_language_source(out, bytes); }),
              "12.34:text\n"
              "0.0:zero\n"
              "255.255:  two spaces\n"
              "1.0:\t\x1A\x82\xFF\n"
              "0.9:#:x:\n"
              "12.34:again\n");

    // A block holding only the end record produces no line at all, not even an empty one.
    const Bytes end_alone = bytes_of(end_record);
    EXPECT_EQ(written([&](std::FILE* out) { write_language_source(out, end_alone); }), "");
}

TEST(Listing, HeaderPerLanguage_CodesOutsidePrintableAsciiEscaped)
{
    // Neither byte of the code "\x01 " is written as it stands: the space comes out as \x20 too,
    // and a block with no records still gets its header and "0 messages".
    const Bytes file = bytes_of(signature + catalogue_entry("EN", record(0x0100, "a") + record(0x0205, "Done") + end_record)
                                + catalogue_entry("\x01 ", end_record) + catalogue_entry("FR", record(0x0100, "b") + end_record));
    // EN block: 5 + 8 + 3 = 16 bytes; FR: 5 + 3 = 8.
    EXPECT_EQ(written([&](std::FILE* out) { write_listing(out, file, CatalogueKind::catalogue_file, nullptr); }),
              "# catalogue file, 3 languages\n"
              "\n"
              "# EN: block length 16, 2 messages\n"
              "1.0:a\n"
              "2.5:Done\n"
              "\n"
              "# \\x01\\x20: block length 3, 0 messages\n"
              "\n"
              "# FR: block length 8, 1 message\n"
              "1.0:b\n");

    // With no language the header is the whole output, with no empty line after it.
    const Bytes alone = bytes_of(signature);
    EXPECT_EQ(written([&](std::FILE* out) { write_listing(out, alone, CatalogueKind::catalogue_file, nullptr); }),
              "# catalogue file, 0 languages\n");
}

// kind is catalogue_file for bytes that start with the signature, and default_catalogue_file for a
// bare entry, as in DefaultFile; report is the exact text expected.
struct ReportCase {
    std::string name;
    CatalogueKind kind;
    std::string bytes;
    std::string report;
};

// gtest prints the parameter when it reports a case; only the name is shown, not the catalogue
// bytes.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

std::vector<ReportCase> report_cases()
{
    // Each record gets the one-byte text "m": 2 identifier bytes, a length byte, the text and a
    // NUL make 5 bytes.
    const auto entry = [](const char* code, const std::vector<unsigned>& ids) {
        std::string block;
        for (const unsigned id : ids) block += record(id, "m");
        return catalogue_entry(code, block + end_record);
    };
    // Traced for MissingExtraAndRepeated: FR's header is at 4 and its records at 8, 13, 18 and 23;
    // EN's header is at 31 and its records at 35 to 50; PL's records are at 62 to 92. The number
    // after "t.lng:" is that offset, and a missing message points at the reference's record. Extra
    // and repeated warnings follow file order, but missing ones follow identifier order (1.2 at 50
    // before 3.0 at 35).
    return {
        {"NoLanguage", CatalogueKind::catalogue_file, signature, "catalogue file: valid, 0 languages\n"},
        // EN comes second and is still the reference. FR lacks 1.2 and 3.0,
        // and alone has 0.7 and 2.1; PL repeats 1.0 three times and 1.1 twice
        // and, counted once each, holds what EN holds.
        {"MissingExtraAndRepeated", CatalogueKind::catalogue_file,
         signature + entry("FR", {0x0100, 0x0201, 0x0101, 0x0007}) + entry("EN", {0x0300, 0x0100, 0x0101, 0x0102})
             + entry("PL", {0x0100, 0x0101, 0x0100, 0x0300, 0x0102, 0x0101, 0x0100}),
         "catalogue file: valid, 3 languages, compared with EN\n"
         "FR: 4 messages\n"
         "  lacks: 1.2 3.0\n"
         "  only here: 0.7 2.1\n"
         "t.lng:13: warning: 2.1: not in EN; remove it, or add it to EN first\n"
         "t.lng:23: warning: 0.7: not in EN; remove it, or add it to EN first\n"
         "t.lng:50: warning: 1.2: missing from FR; add a translation of this message there\n"
         "t.lng:35: warning: 3.0: missing from FR; add a translation of this message there\n"
         "EN: 4 messages\n"
         "PL: 7 messages\n"
         "  repeated: 1.0 1.1\n"
         "t.lng:72: warning: 1.0: given twice, first at offset 62; only the first is used, remove this one\n"
         "t.lng:87: warning: 1.1: given twice, first at offset 67; only the first is used, remove this one\n"
         "t.lng:92: warning: 1.0: given 3 times, first at offset 62; only the first is used, remove this one\n"},
        // Without EN the first language is the reference; identifiers are in
        // ascending order of their value (9.10 after 9.9, 10.0 after both).
        {"NoEn_FirstIsReference", CatalogueKind::catalogue_file,
         signature + entry("DE", {0x0A00, 0x0909}) + entry("IT", {0x090A}) + entry("ES", {}),
         "catalogue file: valid, 3 languages, compared with DE\n"
         "DE: 2 messages\n"
         "IT: 1 message\n"
         "  lacks: 9.9 10.0\n"
         "  only here: 9.10\n"
         "t.lng:25: warning: 9.10: not in DE; remove it, or add it to DE first\n"
         "t.lng:13: warning: 9.9: missing from IT; add a translation of this message there\n"
         "t.lng:8: warning: 10.0: missing from IT; add a translation of this message there\n"
         "ES: 0 messages\n"
         "  lacks: 9.9 10.0\n"
         "t.lng:13: warning: 9.9: missing from ES; add a translation of this message there\n"
         "t.lng:8: warning: 10.0: missing from ES; add a translation of this message there\n"},
        // The first EN is the reference, and a later EN is compared with it.
        {"EnTwice", CatalogueKind::catalogue_file, signature + entry("EN", {0x0100}) + entry("EN", {0x0100, 0x0200}),
         "catalogue file: valid, 2 languages, compared with EN\n"
         "EN: 1 message\n"
         "EN: 2 messages\n"
         "  only here: 2.0\n"
         "t.lng:25: warning: 2.0: not in EN; remove it, or add it to EN first\n"},
        {"DefaultFile", CatalogueKind::default_catalogue_file, entry("EN", {0x0100, 0x0100}),
         "default catalogue file: valid, 1 language, compared with EN\n"
         "EN: 2 messages\n"
         "  repeated: 1.0\n"
         "t.lng:9: warning: 1.0: given twice, first at offset 4; only the first is used, remove this one\n"},
    };
}

class CheckReport : public testing::TestWithParam<ReportCase> {};

TEST_P(CheckReport, Writes)
{
    const ReportCase& c = GetParam();
    const Bytes file = bytes_of(c.bytes);
    // Only catalogues that check_catalogue passes without a fault are reported on here, so a
    // faulty case stops before the comparison.
    ASSERT_EQ(check_catalogue(file, c.kind).fault, CatalogueFault::none);
    EXPECT_EQ(written([&](std::FILE* out) { write_check_report(out, file, c.kind, "t.lng", {}); }), c.report);
}

// Each test is named after its case; every case name uses only letters and underscores, so gtest
// takes it as a test name.
INSTANTIATE_TEST_SUITE_P(Cases, CheckReport, testing::ValuesIn(report_cases()),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

} // namespace
