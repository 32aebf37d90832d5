// kaldrun-check's reading of one source: the cases that its golden projects
// cannot show well (the edges of the reader's chunk, the character-set
// guess). The rest is in tests/check-cases.

#include "check_tool/source_check.h"

#include "support/source_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "check line" for each finding, in order.
std::vector<std::string> findings_of(const std::string& source)
{
    MemoryByteSource memory{source};
    const SourceCheck checked = check_source(memory.byte_source(), "NLS/TANGLOR.XX");
    std::vector<std::string> found;
    for (const Finding& finding : checked.findings) {
        found.push_back(std::string(check_name_text(finding.check)) + " " + std::to_string(finding.position));
    }
    return found;
}

using Found = std::vector<std::string>;

// A line whose bytes after a NUL or a lone CR kaldrun drops is an error, in
// the words kaldrun-po refuses such a source with; CRs before the LF, and a
// NUL or CR with nothing after it, lose nothing.
TEST(SourceCheck, LinesKaldrunReadsInPart)
{
    EXPECT_EQ(findings_of("1.0:a\r\r\n1.1:b\0\r\n1.2:c\r"), Found{});
    EXPECT_EQ(findings_of(std::string("1.0:Bon\0jour\n1.1:Fini\rpas %d\r\n# a\rb\n\rtail", 41)),
              (Found{"cut-line 1", "cut-line 2", "cut-line 3", "cut-line 4"}));
    // A file of lines ended by CR alone is one line.
    EXPECT_EQ(findings_of("1.0:a\r1.1:b\r1.2:c\r"), Found{"cut-line 1"});
    // Across the reads of a long source.
    EXPECT_EQ(findings_of(std::string(3 * source_chunk_capacity, '\n') + "1.0:a\rb\n"), Found{"cut-line 49153"});
}

// The spaces that kaldrun drops are those the reader trims; a byte left in
// the chunk from an earlier read, just past the last line, is not one.
TEST(SourceCheck, TrailingSpacesAreThoseKaldrunDrops)
{
    // Line 1 fills the chunk exactly, spaces to its end; line 2 is then read
    // to the chunk's start, where the spaces of line 1 still lie behind it.
    const std::string chunk_of_spaces = "#" + std::string(source_chunk_capacity - 2, ' ') + "\n";
    EXPECT_EQ(findings_of(chunk_of_spaces + "1.0:abc"), Found{});
    EXPECT_EQ(findings_of(chunk_of_spaces + "1.0:abc "), Found{"trailing-space 2"});
    EXPECT_EQ(findings_of("1.0:a  \r\n1.1:b\t\r\n1.2:c \rd\n1.3:e"),
              (Found{"trailing-space 1", "trailing-space 3", "cut-line 3"}));
    // A long line's spaces past its kept bytes.
    EXPECT_EQ(findings_of("1.0:" + std::string(200, 'x') + std::string(20000, ' ') + "\n"),
              Found{"trailing-space 1"});
}

// A file of UTF-8 is told of once; in a file in a code page, each line of
// UTF-8 pasted into it is. A byte from 0x80 up with no "# charset:" line is
// a warning of its own, and one the declared code page leaves undefined, or
// a code page kaldrun-po does not know, an error.
TEST(SourceCheck, Utf8AndCodePagesAreToldOfByFileOrByLine)
{
    const std::string e_acute_utf8 = "\xC3\xA9";
    const std::string e_acute_cp850 = "\x82";
    EXPECT_EQ(findings_of("1.0:a\n1.1:caf" + e_acute_utf8 + "\n"), Found{"utf8 2"});
    // A byte that UTF-8 cannot explain: some other code page, with a line of
    // UTF-8 in it, and no declaration of which.
    EXPECT_EQ(findings_of("1.0:caf" + e_acute_utf8 + "\n1.1:caf" + e_acute_cp850 + "\n"),
              (Found{"utf8 1", "charset 1"}));
    EXPECT_EQ(findings_of("1.0:caf" + e_acute_cp850 + "\n"), Found{"charset 1"});
    EXPECT_EQ(findings_of("# charset: CP850\n1.0:caf" + e_acute_cp850 + "\n1.1:caf" + e_acute_utf8 + "\n"),
              Found{"utf8 3"});
    // Overlong forms and surrogates are not UTF-8.
    EXPECT_EQ(findings_of("1.0:\xC0\xAF\n1.1:\xED\xA0\x80\n"), Found{"charset 1"});
    EXPECT_EQ(findings_of("1.0:\xF0\x9F\x98\x80\n"), Found{"utf8 1"});
    // Texts in a code page that are valid UTF-8 by chance are not UTF-8 to
    // the check: Russian in CP866 ("том %u", "сон"), Greek in CP737
    // ("ώρα"), whose UTF-8 readings are characters no translation holds.
    EXPECT_EQ(findings_of("# charset: CP866\n1.0:\xE2\xAE\xAC %u\n1.1:\xE1\xAE\xAD\n"), Found{});
    EXPECT_EQ(findings_of("# charset: CP737\n1.0:\xE9\xA8\x98\n"), Found{});
    // But Polish pasted in UTF-8 into a CP852 file is, and Romanian whose ș
    // no code page has.
    EXPECT_EQ(findings_of("# charset: CP852\n1.0:a\n1.1:Fi\xC8\x99ierul %s nu exist\xC4\x83\n"), Found{"utf8 3"});
    EXPECT_EQ(findings_of("# charset: CP852\n1.0:B\x88\xA5" "d\n1.1:B\xC5\x82\xC4\x85" "d\n"), Found{"utf8 3"});
    // 0xD5 is no character of CP857; CP1252 is no DOS code page.
    EXPECT_EQ(findings_of("# charset: CP857\n1.0:a\xD5\n"), Found{"charset 2"});
    EXPECT_EQ(findings_of("# charset: CP1252\n1.0:caf" + e_acute_cp850 + "\n"), Found{"charset 1"});
    // A charset line after the first message declares nothing.
    EXPECT_EQ(findings_of("1.0:caf" + e_acute_cp850 + "\n# charset: CP850\n"), Found{"charset 1"});
}

// The code page that the report shows the file's quoted texts through: the
// first charset line before the first message, when it names a known one.
TEST(SourceCheck, ReportsTheDeclaredCodePage)
{
    const struct {
        std::string source;
        const char* code_page;  // its name, or nullptr for none
    } cases[] = {
        {"1.0:a\n", nullptr},
        {"# charset: CP866\n1.0:a\n", "CP866"},
        {"#Charset :cp737 \r\n\n# charset: CP850\n1.0:a\n", "CP737"},  // the first declaration counts
        {"# charset: CP1252\n# charset: CP850\n1.0:a\n", nullptr},     // so does an unknown one
        {"1.0:a\n# charset: CP850\n", nullptr},                         // after the first message: a comment
        {"bad line\n# charset: CP852\n1.0:a\n", "CP852"},              // a malformed line is no message
    };
    for (const auto& c : cases) {
        MemoryByteSource memory{c.source};
        const SourceCheck checked = check_source(memory.byte_source(), "NLS/TANGLOR.XX");
        if (c.code_page == nullptr) {
            EXPECT_EQ(checked.code_page, nullptr) << c.source;
        } else {
            ASSERT_NE(checked.code_page, nullptr) << c.source;
            EXPECT_EQ(code_page_name(*checked.code_page), c.code_page) << c.source;
        }
    }
}

TEST(SourceCheck, ByteOrderMark)
{
    const std::string mark = "\xEF\xBB\xBF";
    // What follows the mark is read as the line it will be without it.
    const std::string source = mark + "1.0:a\n";
    MemoryByteSource memory{source};
    LanguageChecker messages("NLS/TANGLOR.XX", "XX", PlaceKind::line, nullptr, true, unlimited_findings);
    messages.build_reference("XX");
    check_source(memory.byte_source(), "NLS/TANGLOR.XX", unlimited_findings, &messages);
    messages.finish();
    const Reference read = messages.take_built_reference();
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0].text, "a");
    EXPECT_EQ(findings_of(mark + "1.0:a\n"), Found{"bom 1"});
    EXPECT_EQ(findings_of(mark + "# comment\n"), Found{"bom 1"});
    EXPECT_EQ(findings_of(mark + "bad\n"), (Found{"bom 1", "malformed 1"}));
    // kaldrun's reason for a long line is its length.
    EXPECT_EQ(findings_of(mark + "1.0:" + std::string(600, 'x') + "\n"), (Found{"too-long 1", "bom 1"}));
    // Only at the start of the file.
    EXPECT_EQ(findings_of("1.0:a\n" + mark + "1.1:b\n"), (Found{"malformed 2", "utf8 2"}));
}

TEST(SourceCheck, BlockOverflowIsReportedOnceAndBadLinesTakeNoRoom)
{
    std::string source;
    for (int i = 0; i < 253; ++i) source += "1.1:" + std::string(254, 'a') + "\n";
    source += "bad\n";  // line 254: no record
    source += "1.2:" + std::string(219, 'b') + "\n";  // fills the block to 65500
    EXPECT_EQ(findings_of(source), (Found{"malformed 254"}));
    EXPECT_EQ(findings_of(source + "1.3:c\n1.4:d\n"), (Found{"malformed 254", "does-not-fit 256"}));
}

TEST(SourceCheck, ReadErrorKeepsWhatWasRead)
{
    const std::string source = "1.0:a\nbad\n1.1:b\n";
    MemoryByteSource memory{source};
    memory.error_at = source.size();
    const SourceCheck checked = check_source(memory.byte_source(), "NLS/TANGLOR.XX");
    EXPECT_TRUE(checked.read_error);
    ASSERT_EQ(checked.findings.size(), 2u);
    EXPECT_EQ(checked.findings[0].check, CheckName::malformed);
    EXPECT_EQ(checked.findings[1].check, CheckName::unreadable);
}

} // namespace
