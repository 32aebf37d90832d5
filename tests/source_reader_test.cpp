// The source reader on sources written out by hand: every kind of line,
// every line end, the limits of content and text, lines longer than the
// chunk, lines across the chunk's edges at every offset, read errors, the
// end, and line numbers.

#include "source/source_reader.h"

#include "support/scratch_directory.h"
#include "support/source_reading.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Sources are read with the compiler's capacity and with a small one, in
// reads of every size from one byte to as much as the chunk takes.
constexpr std::size_t small_capacity = min_source_chunk_capacity + 88;
const std::size_t read_sizes[] = {no_byte, 1, 7, 64};

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<ReadLine> lines;
};
void PrintTo(const LineCase& line_case, std::ostream* out) { *out << line_case.name; }

class ReadsLines : public testing::TestWithParam<LineCase> {};

TEST_P(ReadsLines, AsTheRulesSay)
{
    for (const std::size_t capacity : {source_chunk_capacity, small_capacity}) {
        for (const std::size_t read_size : read_sizes) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", reads of at most " << read_size);
            EXPECT_EQ(read_all(GetParam().bytes, capacity, read_size), (ReadAll{GetParam().lines, ReadStatus::end}));
        }
    }
}

// Content of exactly 511 bytes, the most an entry may have: a major number
// with 253 leading zeros and a text of 254 bytes.
const std::string longest_entry = std::string(253, '0') + "1.0:" + std::string(254, 't');

INSTANTIATE_TEST_SUITE_P(Kinds, ReadsLines, testing::Values(
    LineCase{"EmptySource", "", {}},
    LineCase{"Entries", "12.34:text\n1.2:x:y\n007.010:a\n70000.1:b\n1.0:\xE9\xFF\x1A\n",
             {entry_line(1, 0x0C22, "text"), entry_line(2, 0x0102, "x:y"), entry_line(3, 0x070A, "a"),
              entry_line(4, 0x7001, "b"), entry_line(5, 0x0100, "\xE9\xFF\x1A")}},
    LineCase{"Malformed", "1.0:\n1:a\n.0:a\n1.:a\n1.0a\n 1.0:a\n1.0 :a\n1.0.0:a\n\x1A\n",
             {malformed_line(1, "1.0:"), malformed_line(2, "1:a"), malformed_line(3, ".0:a"),
              malformed_line(4, "1.:a"), malformed_line(5, "1.0a"), malformed_line(6, " 1.0:a"),
              malformed_line(7, "1.0 :a"), malformed_line(8, "1.0.0:a"), malformed_line(9, "\x1A")}},
    // The text of a comment is what follows its '#', trimmed like any content.
    LineCase{"Comments", "#\n# x \r\n#1.0:a\n##\n  #x\n1.0:#\n",
             {comment_line(1, ""), comment_line(2, " x"), comment_line(3, "1.0:a"), comment_line(4, "#"),
              malformed_line(5, "  #x"), entry_line(6, 0x0100, "#")}},
    LineCase{"EmptyLines", "\n\r\n"s + '\0' + "1.0:a\n\r1.0:a\n",
             {empty_line(1), empty_line(2), empty_line(3), empty_line(4)}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Ends, ReadsLines, testing::Values(
    LineCase{"CrLfAndLfAlike", "1.0:a\r\n1.1:b\n", {entry_line(1, 0x0100, "a"), entry_line(2, 0x0101, "b")}},
    // A lone CR ends the content but not the line.
    LineCase{"LoneCrDropsTheRest", "1.0:a\rb\r\n1.1:c\r1.2:d\n3.0:e\n",
             {entry_line(1, 0x0100, "a"), entry_line(2, 0x0101, "c"), entry_line(3, 0x0300, "e")}},
    LineCase{"NulDropsTheRest", "1.0:ab"s + '\0' + "cd\n#x" + '\0' + "\n",
             {entry_line(1, 0x0100, "ab"), comment_line(2, "x")}},
    LineCase{"LastLineWithoutLineFeed", "1.0:a\n1.1:bc", {entry_line(1, 0x0100, "a"), entry_line(2, 0x0101, "bc")}},
    LineCase{"LastLineEndsInCr", "1.0:a\r", {entry_line(1, 0x0100, "a")}},
    LineCase{"LastLineEndsInNul", "1.0:a"s + '\0', {entry_line(1, 0x0100, "a")}},
    LineCase{"LastLineOfSpaces", "1.0:a\n  ", {entry_line(1, 0x0100, "a"), malformed_line(2, " ")}},
    LineCase{"OnlyLineFeeds", "\n\n", {empty_line(1), empty_line(2)}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Trimming, ReadsLines, testing::Values(
    LineCase{"TrailingSpacesTrimmed", "1.0:abc  \r\n1.1:  a  \n1.2:b \r \n",
             {entry_line(1, 0x0100, "abc"), entry_line(2, 0x0101, "  a"), entry_line(3, 0x0102, "b")}},
    LineCase{"OnlySpacesAreTrimmed", "1.0:a\tb \t \r\n", {entry_line(1, 0x0100, "a\tb \t")}},
    LineCase{"SpacesOnlyKeepOne", "   \r\n \n", {malformed_line(1, " "), malformed_line(2, " ")}},
    // The colon's text is all spaces: trimmed to nothing, the entry has no text.
    LineCase{"TextOfSpaces", "1.0:   \n", {malformed_line(1, "1.0:")}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Limits, ReadsLines, testing::Values(
    LineCase{"Text254", "1.0:" + std::string(254, 't') + "\n", {entry_line(1, 0x0100, std::string(254, 't'))}},
    LineCase{"Text255", "1.0:" + std::string(255, 't') + "\n", {too_long_line(1, "1.0:" + std::string(255, 't'))}},
    LineCase{"Text254WithTrailingSpaces", "1.0:" + std::string(254, 't') + std::string(300, ' ') + "\r\n",
             {entry_line(1, 0x0100, std::string(254, 't'))}},
    LineCase{"EntryContent511", longest_entry + "\n", {entry_line(1, 0x0100, std::string(254, 't'))}},
    // The same text with one more leading zero: the content, not the text, is too long.
    LineCase{"EntryContent512", "0" + longest_entry + "\n", {too_long_line(1, "0" + longest_entry)}},
    LineCase{"MalformedContent511", std::string(511, 'm') + "\n", {malformed_line(1, std::string(511, 'm'))}},
    LineCase{"TooLongContent512", std::string(512, 'm') + "\n", {too_long_line(1, std::string(512, 'm'))}},
    LineCase{"TooLongContent512WithoutLineFeed", "#\n" + std::string(512, 'm'),
             {comment_line(1, ""), too_long_line(2, std::string(512, 'm'))}},
    LineCase{"Comment511", "#" + std::string(510, 'c') + "\n", {comment_line(1, std::string(510, 'c'))}},
    LineCase{"Comment512", "#" + std::string(511, 'c') + "\n", {comment_line(1, std::string(511, 'c'))}},
    LineCase{"Comment513", "#" + std::string(512, 'c') + "\r\n", {comment_line(1, std::string(512, 'c'))}},
    LineCase{"SpacesAfterContent511", std::string(511, 'm') + std::string(40, ' ') + "\n",
             {malformed_line(1, std::string(511, 'm'))}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The rest of a line longer than the chunk is read and dropped: its first
// part tells its kind, the bytes past it whether its content goes on, and
// the next line reads normally.
TEST(ReadsLongLines, KeepTheirFirstPartAndTheirKind)
{
    for (const std::size_t capacity : {min_source_chunk_capacity, small_capacity, source_chunk_capacity}) {
        const std::size_t past = 2 * capacity;  // enough to run past the chunk
        const std::string x(200, 'x');
        struct Long {
            std::string bytes;
            ExpectedLine line;
        };
        const std::vector<Long> lines = {
            {"#" + std::string(past, 'c') + "\n", {comment_line(0, std::string(past, 'c')), true}},
            {"1.0:" + std::string(past, 'x') + "\r\n", {too_long_line(0, "1.0:" + std::string(past, 'x')), true}},
            // Only the content counts: trailing spaces and what follows a CR go.
            {"1.0:" + x + std::string(past, ' ') + "\r\n", {entry_line(0, 0x0100, x)}},
            {"1.0:" + x + "x" + x + std::string(past, ' ') + "\n", {too_long_line(0, "1.0:" + x + "x" + x)}},
            {"1.0:" + x + "\r" + std::string(past, 'y') + "\n", {entry_line(0, 0x0100, x)}},
            {"1.0:" + x + '\0' + std::string(past, 'y') + "\n", {entry_line(0, 0x0100, x)}},
            {std::string(511, 'm') + std::string(past, ' ') + "\n", {malformed_line(0, std::string(511, 'm'))}},
            {"#abc" + std::string(past, ' ') + "\n", {comment_line(0, "abc")}},
            // A byte other than a space after spaces past the chunk makes it too long.
            {"1.0:" + x + std::string(past, ' ') + "z\n",
             {too_long_line(0, "1.0:" + x + std::string(past, ' ') + "z"), true}},
            {std::string(past, ' ') + "\n", {malformed_line(0, " ")}},
            {"\r" + std::string(past, 'y') + "\n", {empty_line(0)}},
            {"1.0:" + std::string(past, 'x'), {too_long_line(0, "1.0:" + std::string(past, 'x')), true}},
        };
        // Each long line on its own, followed by a short one; and all of them
        // one after the other.
        std::string all;
        std::vector<ExpectedLine> all_expected;
        for (const Long& line : lines) {
            const bool ends_the_source = line.bytes.back() != '\n';
            const std::string bytes = ends_the_source ? line.bytes : line.bytes + "1.2:next\n";
            std::vector<ExpectedLine> expected = {line.line};
            expected[0].line.number = 1;
            if (!ends_the_source) expected.push_back({entry_line(2, 0x0102, "next")});
            for (const std::size_t read_size : read_sizes) {
                SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", reads of at most " << read_size);
                const ReadAll read = read_all(bytes, capacity, read_size);
                EXPECT_EQ(read, as_read(expected, ReadStatus::end));
            }
            if (ends_the_source) continue;
            all += line.bytes;
            all_expected.push_back(line.line);
            all_expected.back().line.number = all_expected.size();
        }
        const ReadAll read = read_all(all, capacity);
        EXPECT_EQ(read, as_read(all_expected, ReadStatus::end)) << "capacity " << capacity;
    }
}

TEST(ReadsLongLines, MillionByteComment)
{
    const std::string source = "#" + std::string(1'000'000, 'c') + "\n1.0:next\n";
    for (const std::size_t read_size : {no_byte, std::size_t{1}, std::size_t{4096}}) {
        const ReadAll read = read_all(source, source_chunk_capacity, read_size);
        EXPECT_EQ(read, as_read({{comment_line(1, std::string(1'000'000, 'c')), true},
                                       {entry_line(2, 0x0100, "next")}},
                                ReadStatus::end))
            << "reads of at most " << read_size;
    }
}

// A line exactly as long as the chunk, LF included, is not longer than the
// chunk: it is handed out whole.
TEST(ReadsLongLines, LineFillingTheChunkIsWhole)
{
    for (const std::size_t capacity : {min_source_chunk_capacity, small_capacity}) {
        const std::string comment(capacity - 2, 'c');
        const std::string content(capacity - 1, 'm');
        for (const std::size_t read_size : read_sizes) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", reads of at most " << read_size);
            EXPECT_EQ(read_all("#" + comment + "\n" + content + "\n1.0:a\n", capacity, read_size),
                      (ReadAll{{comment_line(1, comment),
                                content.size() > max_content_length ? too_long_line(2, content)
                                                                    : malformed_line(2, content),
                                entry_line(3, 0x0100, "a")},
                               ReadStatus::end}));
        }
    }
}

// A filler line of every length from nothing to more than the chunk holds
// moves the lines after it across the chunk's edges at every offset: each
// byte of them, line ends and content ends among them, falls once on each
// side of an edge. The chunk's unused bytes and its padding hold bytes that
// would change a line if they were taken for data. Stops at the first offset
// that fails.
void read_across_edges(std::size_t capacity)
{
    const std::string lines = "1.0:abc\r\n\r\n1.1:" + std::string(254, 't') + "  \n#c  \r\n   \n1.2:x"s + '\0'
                              + "y\n1.3:z\rq\n" + std::string(511, 'm') + "\n\n1.4:last";
    const std::vector<ReadLine> after_filler = {
        entry_line(2, 0x0100, "abc"), empty_line(3),         entry_line(4, 0x0101, std::string(254, 't')),
        comment_line(5, "c"),         malformed_line(6, " "), entry_line(7, 0x0102, "x"),
        entry_line(8, 0x0103, "z"),   malformed_line(9, std::string(511, 'm')), empty_line(10),
        entry_line(11, 0x0104, "last")};
    const unsigned char fills[] = {'x', ' ', '\n', '\r', '\0'};

    for (std::size_t filler = 1; filler <= capacity + 70; ++filler) {
        // A comment of filler bytes, LF included; a line longer than the
        // chunk may be cut.
        const std::string filler_line = filler == 1 ? "\n" : "#" + std::string(filler - 2, 'f') + "\n";
        std::vector<ExpectedLine> expected = {
            {filler == 1 ? empty_line(1) : comment_line(1, std::string(filler - 2, 'f')), filler > capacity}};
        for (const ReadLine& line : after_filler) expected.push_back({line});

        for (const std::size_t read_size : {no_byte, std::size_t{1}, std::size_t{100}}) {
            MemoryByteSource memory;
            const std::string source = filler_line + lines;
            memory.bytes = source;
            memory.max_read = read_size;
            const ReadAll read = read_all(memory, capacity, fills[filler % std::size(fills)]);
            const ReadAll expected_read = as_read(expected, ReadStatus::end);
            if (read != expected_read) {
                ADD_FAILURE() << "capacity " << capacity << ", filler of " << filler << " bytes, reads of at most "
                              << read_size << testing::PrintToString(read) << "\nbut expected"
                              << testing::PrintToString(expected_read);
                return;
            }
        }
    }
}

TEST(ReadsAcrossChunkEdges, AtEveryOffset)
{
    read_across_edges(min_source_chunk_capacity);
    read_across_edges(small_capacity);
}

// The last line ends, without its LF, where the chunk's capacity ends or a
// little before: the bytes behind it are no part of it, whatever they hold.
TEST(ReadsAcrossChunkEdges, PaddingIsNeverData)
{
    const struct {
        std::string last;  // 10 bytes
        ReadLine line;
    } cases[] = {
        {"1.0:abcdef", entry_line(2, 0x0100, "abcdef")},
        {"#abcdefghi", comment_line(2, "abcdefghi")},
        {"1.0:abc   ", entry_line(2, 0x0100, "abc")},
        {"12345678.9", malformed_line(2, "12345678.9")},
    };
    // The source fills the chunk, or stops short of its capacity.
    for (const std::size_t unused : {0, 37}) {
        const std::string comment(small_capacity - 12 - unused, 'f');
        for (const unsigned char fill : {'x', ' ', '\n', '\r', '\0', '#'}) {
            for (const auto& last : cases) {
                MemoryByteSource memory;
                const std::string source = "#" + comment + "\n" + last.last;
                ASSERT_EQ(source.size(), small_capacity - unused);
                memory.bytes = source;
                EXPECT_EQ(read_all(memory, small_capacity, fill),
                          (ReadAll{{comment_line(1, comment), last.line}, ReadStatus::end}))
                    << "fill " << int{fill} << ", " << unused << " bytes of the capacity unused";
            }
        }
    }
}

struct ErrorCase {
    const char* name;
    std::string bytes;
    std::size_t error_at;
    std::vector<ReadLine> lines;  // handed out before the read error
};
void PrintTo(const ErrorCase& error_case, std::ostream* out) { *out << error_case.name; }

class ReadError : public testing::TestWithParam<ErrorCase> {};

// The lines before the failing read are handed out, the line it cuts is
// dropped, and every later call reports the error again, even when the
// source would have served more bytes afterwards.
TEST_P(ReadError, DropsTheLineItCutsAndStays)
{
    for (const std::size_t capacity : {source_chunk_capacity, small_capacity}) {
        for (const std::size_t read_size : read_sizes) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", reads of at most " << read_size);
            MemoryByteSource memory;
            memory.bytes = GetParam().bytes;
            memory.max_read = read_size;
            memory.error_at = GetParam().error_at;
            memory.error_once = true;
            EXPECT_EQ(read_all(memory, capacity), (ReadAll{GetParam().lines, ReadStatus::read_error}));
        }
    }
}

const std::string long_comment = "#" + std::string(5000, 'c') + "\n";

INSTANTIATE_TEST_SUITE_P(Cases, ReadError, testing::Values(
    ErrorCase{"AtTheStart", "1.0:a\n", 0, {}},
    ErrorCase{"AtTheStartOfALine", "1.0:ok\n1.1:ab\n", 7, {entry_line(1, 0x0100, "ok")}},
    ErrorCase{"WithinALine", "1.0:ok\n1.1:ab\n", 10, {entry_line(1, 0x0100, "ok")}},
    ErrorCase{"BeforeTheLineFeed", "1.0:ok\n1.1:ab\n", 13, {entry_line(1, 0x0100, "ok")}},
    // Where the end would be seen: the last line lacks its LF, so it is cut.
    ErrorCase{"InsteadOfTheEnd", "1.0:ok\n1.1:ab", 13, {entry_line(1, 0x0100, "ok")}},
    ErrorCase{"AfterTheLastLineFeed", "1.0:ok\n1.1:ab\n", 14, {entry_line(1, 0x0100, "ok"), entry_line(2, 0x0101, "ab")}},
    ErrorCase{"AfterAFullChunk", std::string(1500, '\n') + "1.0:a\n", 1400, [] {
                  std::vector<ReadLine> lines;
                  for (std::uint64_t number = 1; number <= 1400; ++number) lines.push_back(empty_line(number));
                  return lines;
              }()},
    ErrorCase{"WithinALongLine", "1.0:a\n" + long_comment + "1.1:b\n", 3000, {entry_line(1, 0x0100, "a")}},
    ErrorCase{"AtTheEndOfALongLine", "1.0:a\n" + long_comment + "1.1:b\n", 6 + long_comment.size() - 1,
              {entry_line(1, 0x0100, "a")}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(EndOfSource, StaysTheEnd)
{
    // A source that reports its end once and has more to give afterwards, as
    // a terminal does: the reader reads no further.
    MemoryByteSource memory;
    memory.bytes = "1.0:a\n1.1:b\n";
    memory.end_at = 6;
    EXPECT_EQ(read_all(memory, small_capacity), (ReadAll{{entry_line(1, 0x0100, "a")}, ReadStatus::end}));

    // Ended within a line: that line is the last, without its LF.
    memory = {};
    memory.bytes = "1.0:a\n1.1:b\n";
    memory.end_at = 9;
    EXPECT_EQ(read_all(memory, small_capacity),
              (ReadAll{{entry_line(1, 0x0100, "a"), malformed_line(2, "1.1")}, ReadStatus::end}));
}

TEST(LineNumbers, CountEveryPhysicalLinePast65535)
{
    std::string source;
    for (int i = 0; i < 70'000; ++i) source += i % 3 == 0 ? "\n" : i % 3 == 1 ? "#\r\n" : "1.0:a\n";
    source += "9.9";
    const ReadAll read = read_all(source, small_capacity);
    ASSERT_EQ(read.lines.size(), 70'001U);
    for (std::size_t i = 0; i < 70'000; ++i) {
        const ReadLine expected = i % 3 == 0 ? empty_line(i + 1) : i % 3 == 1 ? comment_line(i + 1, "") : entry_line(i + 1, 0x0100, "a");
        ASSERT_EQ(read.lines[i], expected);
    }
    EXPECT_EQ(read.lines.back(), malformed_line(70'001, "9.9"));
}

TEST(LineNumbers, AreSixtyFourBits)
{
    static_assert(sizeof(SourceLine::number) == 8);
    std::vector<unsigned char> chunk(min_source_chunk_capacity + source_scan_padding);
    MemoryByteSource memory;
    memory.bytes = "1.0:a\n\n";
    memory.chunk = chunk.data();
    memory.capacity = min_source_chunk_capacity;
    SourceReader reader = start_source_reader(memory.byte_source(), chunk);
    // As if 2^32 - 1 lines had gone before.
    reader.lines_read = 0xFFFF'FFFF;
    SourceLine line;
    ASSERT_EQ(next_source_line(reader, line), ReadStatus::line);
    EXPECT_EQ(line.number, 0x1'0000'0000U);
    ASSERT_EQ(next_source_line(reader, line), ReadStatus::line);
    EXPECT_EQ(line.number, 0x1'0000'0001U);
}

// The same reader over a file, through the platform's reads.
TEST(FileByteSource, ReadsAFile)
{
    ScratchDirectory scratch;
    const std::string source = "# c\r\n1.0:a\n" + std::string(20'000, '\n') + "1.1:" + std::string(254, 'b');
    scratch.write_file("TANGLOR.XX", source);
    const FileHandle file = open_source_file((scratch.path() / "TANGLOR.XX").string().c_str());
    ASSERT_TRUE(file);
    std::vector<unsigned char> chunk(source_chunk_capacity + source_scan_padding);
    SourceReader reader = start_source_reader(file_byte_source(file), chunk);
    SourceLine line;
    std::uint64_t lines = 0;
    ReadStatus status;
    while ((status = next_source_line(reader, line)) == ReadStatus::line) ++lines;
    EXPECT_EQ(status, ReadStatus::end);
    EXPECT_EQ(lines, 20'003U);
    EXPECT_EQ(line.number, 20'003U);
    EXPECT_EQ(line.kind, LineKind::entry);
    EXPECT_EQ(line.text, std::string(254, 'b'));
}

#if !defined(_WIN32)
// A directory opens for reading on Linux and then fails to read.
TEST(FileByteSource, ReadErrorOfADirectory)
{
    const FileHandle directory(::open(".", O_RDONLY));
    ASSERT_TRUE(directory);
    std::vector<unsigned char> chunk(source_chunk_capacity + source_scan_padding);
    SourceReader reader = start_source_reader(file_byte_source(directory), chunk);
    SourceLine line;
    EXPECT_EQ(next_source_line(reader, line), ReadStatus::read_error);
    EXPECT_EQ(next_source_line(reader, line), ReadStatus::read_error);
}
#endif

} // namespace
