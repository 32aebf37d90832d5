/*
 * Tests compile_language, which reads the language source for a code from a path relative to the
 * current directory and writes its records, closed by end_record, into a buffer of
 * max_block_length bytes, reporting a failure kind, the block length and a line number. The
 * CompileLanguage fixture moves into a scratch directory, writes the source there, compiles with
 * stdout captured and checks a guard past the buffer. Two parameterised suites list sources that
 * compile and sources refused at their first bad line, and the check tool's check_source must
 * agree with both. Further tests cover a block that exactly fills the buffer, one byte over,
 * missing or unreadable sources, and repeated calls.
 */
#include "source/language_compiler.h"

#include "check_tool/source_check.h"
#include "support/catalogue_bytes.h"
#include "support/scratch_directory.h"
#include "support/source_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Beside the type, where gtest looks for it.
void PrintTo(const CompileOutcome& o, std::ostream* out)
{
    *out << "failure " << static_cast<int>(o.failure) << ", block length " << o.block_length << ", line "
         << o.line_number;
}

namespace {

using Bytes = std::vector<unsigned char>;

// The expected block: the records in order, then end_record, which alone makes the block of an
// empty source.
std::string block_of(const std::vector<std::string>& records)
{
    std::string block;
    for (const std::string& r : records) block += r;
    return block + end_record;
}

// Any write past the span that leaves a byte other than 0xA5 there shows up as a changed guard.
constexpr std::size_t guard_size = 64;
constexpr unsigned char guard_byte = 0xA5;

struct Compiled {
    CompileOutcome outcome;
    std::string block;  // the first block_length bytes of the buffer
};

CompileOutcome failed_at(CompileFailure failure, std::uint64_t line_number) { return {failure, 0, line_number}; }

class CompileLanguage : public testing::Test {
protected:
    ScratchDirectory scratch;
    // Members are built in declaration order, so the scratch directory exists before this change,
    // and destroyed in reverse, so this one goes before scratch.
    CurrentDirectoryChange in_scratch{scratch.path()};
    // The block buffer with a guard behind it, to see any write past its end.
    Bytes buffer = Bytes(max_block_length + guard_size, guard_byte);

    Compiled compile(const char* language_code = "XX")
    {
        // Captured around the call so that any output from compile_language fails the test.
        testing::internal::CaptureStdout();
        const CompileOutcome outcome =
            compile_language(std::span<unsigned char, max_block_length>(buffer.data(), max_block_length),
                             *LanguageCode::from_argument(language_code));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "compile_language prints nothing";
        // Only block_length bytes are taken, so a refused source gives an empty block.
        Compiled compiled{outcome, std::string(buffer.begin(), buffer.begin() + outcome.block_length)};
        EXPECT_EQ(Bytes(buffer.end() - guard_size, buffer.end()), Bytes(guard_size, guard_byte))
            << "written past the end of the block buffer";
        return compiled;
    }

    Compiled compile_source(const std::string& source)
    {
        // Written under the default code XX that compile() uses.
        scratch.write_file("NLS/TANGLOR.XX", source);
        return compile();
    }
};

TEST_F(CompileLanguage, WorkedExample)
{
    // "1.0" becomes the id 0x0100 and "2.5" 0x0205: the major number in the high byte, the minor
    // in the low.
    scratch.write_file("NLS/TANGLOR.EN", "# messages\r\n1.0:File not found\r\n2.5:Done\r\n");
    const Compiled compiled = compile("EN");
    // 29 = (14 + 4) + (4 + 4) + 3: each record is its text plus four bytes and the end record
    // three, as the sizes in source_of_block_size also give.
    EXPECT_EQ(compiled.outcome, (CompileOutcome{CompileFailure::none, 29, 0}));
    EXPECT_EQ(compiled.block, block_of({record(0x0100, "File not found"), record(0x0205, "Done")}));
}

struct SourceCase {
    const char* name;
    std::string source;
    std::vector<std::string> records;
};
void PrintTo(const SourceCase& source_case, std::ostream* out) { *out << source_case.name; }

class CompilesSource : public CompileLanguage, public testing::WithParamInterface<SourceCase> {};

TEST_P(CompilesSource, IntoRecordsInLineOrder)
{
    const Compiled compiled = compile_source(GetParam().source);
    const std::string expected = block_of(GetParam().records);
    EXPECT_EQ(compiled.outcome.failure, CompileFailure::none);
    EXPECT_EQ(compiled.outcome.block_length, expected.size());
    EXPECT_EQ(compiled.block, expected);
}

// The lambda makes each case's name its test name. Ids may repeat or fall ("0.9" gives 0x0009);
// 254 bytes is the longest text; trailing spaces are trimmed before content length counts, so 1254
// bytes of content here still compile.
INSTANTIATE_TEST_SUITE_P(Sources, CompilesSource, testing::Values(
    SourceCase{"EmptyFile", "", {}},
    SourceCase{"CommentsAndEmptyLinesOnly", "# one\r\n\r\n#\n\n", {}},
    SourceCase{"RepeatedAndUnorderedIds", "1.0:a\n1.0:b\n0.9:c\n", {record(0x0100, "a"), record(0x0100, "b"),
                                                                   record(0x0009, "c")}},
    SourceCase{"LastLineWithoutLineFeed", "1.0:a\r\n1.1:b", {record(0x0100, "a"), record(0x0101, "b")}},
    SourceCase{"TextKeepsLeadingSpacesAndTabs", "3.1:  x\t y  \r\n", {record(0x0301, "  x\t y")}},
    SourceCase{"LoneCrEndsTheText", "3.2:a\rb\r\n", {record(0x0302, "a")}},
    SourceCase{"LongestText", "1.0:" + std::string(254, 't'), {record(0x0100, std::string(254, 't'))}},
    SourceCase{"LongCommentIsSkippedWhole", "#" + std::string(5000, '1') + ".0:x\r\n1.0:a\n",
               {record(0x0100, "a")}},
    SourceCase{"ContentFitsOnceSpacesAreTrimmed", "1.0:" + std::string(250, 'x') + std::string(1000, ' ') + "\n",
               {record(0x0100, std::string(250, 'x'))}}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::string source;
    CompileOutcome outcome;
};
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class RefusesSource : public CompileLanguage, public testing::WithParamInterface<FailureCase> {};

TEST_P(RefusesSource, AtItsFirstBadLine)
{
    EXPECT_EQ(compile_source(GetParam().source).outcome, GetParam().outcome);
}

std::string comment_lines(std::size_t count)
{
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) lines += "# comment\r\n";
    return lines;
}

// Line numbers count empty and comment lines; a 0x1A after the last line ending is read as a line
// of its own; 512 bytes of content is too_long rather than malformed; 70001 needs more than 16
// bits.
INSTANTIATE_TEST_SUITE_P(Sources, RefusesSource, testing::Values(
    FailureCase{"MalformedLineIsNamed", "1.0:a\n\nbad\n1.1:x\n",
                failed_at(CompileFailure::malformed, 3)},
    FailureCase{"SpacesOnlyLineIsMalformed", "1.0:a\r\n   \r\n", failed_at(CompileFailure::malformed, 2)},
    FailureCase{"TextOfSpacesOnlyIsMalformed", "1.2:    \r\n", failed_at(CompileFailure::malformed, 1)},
    FailureCase{"NoMinorDigitsIsMalformed", "7.:text\n", failed_at(CompileFailure::malformed, 1)},
    FailureCase{"EofByteAfterLastLine", "1.0:a\r\n\x1A", failed_at(CompileFailure::malformed, 2)},
    FailureCase{"TextOver254Bytes", "1.0:a\n1.0:" + std::string(255, 't') + "\n",
                failed_at(CompileFailure::too_long, 2)},
    // Too long is tested before malformed.
    FailureCase{"ContentOver511Bytes", "\n" + std::string(512, 'x') + "\n",
                failed_at(CompileFailure::too_long, 2)},
    // Line numbers count physical lines, however long, and pass 65535.
    FailureCase{"LongCommentCountsOnce", "#" + std::string(509, 'c') + "\r\nbad\r\n",
                failed_at(CompileFailure::malformed, 2)},
    FailureCase{"LineNumbersPass65535", comment_lines(70000) + "bad\r\n",
                failed_at(CompileFailure::malformed, 70001)}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// kaldrun-check reads the same sources alike: no error where the compiler
// takes the source, and, where it refuses it, its first error at the same
// line for the same reason. A line that the compiler reads in part, dropping
// its tail without a word, is an error to the check alone (cut-line): left
// out here, and held to the lines that lose bytes in the test after.
std::vector<Finding> errors_found_by_check(const std::string& source)
{
    MemoryByteSource memory{source};
    std::vector<Finding> errors;
    for (const Finding& finding : check_source(memory.byte_source(), "NLS/TANGLOR.XX").findings) {
        if (finding.severity == Severity::error && finding.check != CheckName::cut_line) errors.push_back(finding);
    }
    return errors;
}

TEST_P(CompilesSource, CheckFindsNoError)
{
    EXPECT_TRUE(errors_found_by_check(GetParam().source).empty());
}

TEST_P(RefusesSource, CheckFindsTheSameFirstError)
{
    const std::vector<Finding> errors = errors_found_by_check(GetParam().source);
    ASSERT_FALSE(errors.empty());
    // Any failure other than malformed or too_long is taken to be does_not_fit, the only other
    // kind that in-memory sources give here.
    const CheckName expected_check = GetParam().outcome.failure == CompileFailure::malformed  ? CheckName::malformed
                                     : GetParam().outcome.failure == CompileFailure::too_long ? CheckName::too_long
                                                                                              : CheckName::does_not_fit;
    EXPECT_EQ(errors.front().check, expected_check);
    // The check's position must be the compiler's line number.
    EXPECT_EQ(errors.front().position, GetParam().outcome.line_number);
}

// 253 records of 258 bytes and one of 223 fill the block with the end record
// to exactly 65500 bytes.
std::string source_of_block_size(std::size_t last_text_length)
{
    std::string source;
    // Minors 0 to 252 all fit the low byte of the id; each 254-byte text makes a 258-byte record.
    for (int i = 0; i < 253; ++i) source += "1." + std::to_string(i) + ":" + std::string(254, 'm') + "\r\n";
    source += "2.0:" + std::string(last_text_length, 'z') + "\r\n";
    return source;
}

TEST_F(CompileLanguage, BlockFillsTheBufferExactly)
{
    // 253 × 258 = 65274, plus the 223-byte record and the 3-byte end record, is 65500.
    const Compiled compiled = compile_source(source_of_block_size(219));
    EXPECT_EQ(compiled.outcome.block_length, max_block_length);
    ASSERT_EQ(compiled.block.size(), max_block_length);
    // From offset 65274 the block holds only the last record and the end record.
    EXPECT_EQ(compiled.block.substr(65274), record(0x0200, std::string(219, 'z')) + end_record);
}

TEST_F(CompileLanguage, BlockOneByteOverIsRefused)
{
    EXPECT_EQ(compile_source(source_of_block_size(220)).outcome, failed_at(CompileFailure::does_not_fit, 254));
}

TEST(SourcePath, IsBuiltWithTheCodeAndABackslash)
{
    // The lower-case code comes out upper-case, with a backslash as separator.
    EXPECT_STREQ(source_path_of(*LanguageCode::from_argument("fr")).text, "NLS\\TANGLOR.FR");
}

TEST_F(CompileLanguage, MissingSourceCannotBeOpened)
{
    // Nothing was written, so no NLS directory exists in the scratch directory.
    EXPECT_EQ(compile("FR").outcome, failed_at(CompileFailure::cannot_open, 0));
}

TEST_F(CompileLanguage, SourceThatIsADirectoryCannotBeRead)
{
    std::filesystem::create_directories(scratch.path() / "NLS" / "TANGLOR.FR");
    // A directory under the source's name gives cannot_read, not cannot_open.
    EXPECT_EQ(compile("FR").outcome, failed_at(CompileFailure::cannot_read, 0));
}

TEST_F(CompileLanguage, EachCallStartsAfresh)
{
    scratch.write_file("NLS/TANGLOR.EN", "1.0:" + std::string(100, 'e') + "\n");
    scratch.write_file("NLS/TANGLOR.FR", "\nbad\n");
    scratch.write_file("NLS/TANGLOR.PL", "4.2:p\n");
    // 100 + 4 + 3 = 107.
    EXPECT_EQ(compile("EN").outcome.block_length, 107);
    EXPECT_EQ(compile("FR").outcome, failed_at(CompileFailure::malformed, 2));
    // The buffer is reused, so EN's longer bytes lie past this block; block_length alone bounds
    // what PL's compile gives back.
    const Compiled polish = compile("PL");
    EXPECT_EQ(polish.block, block_of({record(0x0402, "p")}));
}

} // namespace
