#include "source/source_line.h"

#include "platform/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {


Stream stream_of(const std::string& bytes)
{
    Stream file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

struct ReadLine {
    std::int16_t result;
    std::string content;  // the buffer up to its first NUL
};

// Reads every line of bytes, as the compiler does, with a buffer of capacity bytes.
std::vector<ReadLine> read_all(const std::string& bytes, std::size_t capacity = line_buffer_size)
{
    Stream file = stream_of(bytes);
    std::vector<char> buffer(capacity, 'Z');
    std::vector<ReadLine> lines;
    for (;;) {
        const std::int16_t result = read_source_line(buffer, file.get());
        if (result == no_more_lines) break;
        lines.push_back({result, std::string(buffer.data())});
        if (result >= 0) {
            EXPECT_EQ(buffer[static_cast<std::size_t>(result)], '\0');
        }
    }
    EXPECT_FALSE(std::ferror(file.get()));
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<ReadLine> lines;
};

bool operator==(const ReadLine& a, const ReadLine& b) { return a.result == b.result && a.content == b.content; }
void PrintTo(const ReadLine& line, std::ostream* out) { *out << line.result << ":\"" << line.content << '"'; }
void PrintTo(const LineCase& line_case, std::ostream* out) { *out << line_case.name; }

class ReadSourceLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReadSourceLine, CutsAndTrimsEachLine)
{
    EXPECT_EQ(read_all(GetParam().bytes), GetParam().lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Lines, ReadSourceLine, testing::Values(
    LineCase{"EmptyFile", "", {}},
    LineCase{"EmptyLines", "\r\n\n"s + '\0' + "x\n", {{0, ""}, {0, ""}, {0, ""}}},
    LineCase{"CrLfAndLfAlike", "a\r\nb\n", {{1, "a"}, {1, "b"}}},
    LineCase{"LastLineWithoutLineFeed", "a\nbc", {{1, "a"}, {2, "bc"}}},
    LineCase{"TrailingSpacesTrimmed", "abc  \r\n  a  \n", {{3, "abc"}, {3, "  a"}}},
    LineCase{"SpacesOnlyKeepOne", "   \r\n", {{1, " "}}},
    LineCase{"LoneCrDropsTheRest", "a\rb\r\n", {{1, "a"}}},
    LineCase{"NulDropsTheRest", "ab"s + '\0' + "cd\n", {{2, "ab"}}},
    LineCase{"OnlySpacesAreTrimmed", "a\tb \t \r\n", {{5, "a\tb \t"}}},
    LineCase{"EofByteIsOrdinary", "1.0:a\n\x1A", {{5, "1.0:a"}, {1, "\x1A"}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A line is the whole physical line, however long.
TEST(ReadSourceLineLong, LongLineIsOneLine)
{
    // 510 bytes and CR LF: read whole, no extra empty piece.
    const std::string comment = "#" + std::string(509, 'c');
    EXPECT_EQ(read_all(comment + "\r\nnext\n"), (std::vector<ReadLine>{{510, comment}, {4, "next"}}));

    // 511 bytes of content is the most that fits.
    const std::string fits = "1.0:" + std::string(507, 'x');
    EXPECT_EQ(read_all(fits + "\n"), (std::vector<ReadLine>{{511, fits}}));

    // One more is too long; the buffer keeps the first 511 bytes and the rest
    // of the line is dropped, so the next line reads normally.
    const std::vector<ReadLine> over = read_all(fits + "y\nnext");
    EXPECT_EQ(over, (std::vector<ReadLine>{{line_too_long, fits}, {4, "next"}}));

    // A million-byte line is still one line.
    EXPECT_EQ(read_all("#" + std::string(1'000'000, 'c') + "\nnext\n"),
              (std::vector<ReadLine>{{line_too_long, "#" + std::string(510, 'c')}, {4, "next"}}));
}

TEST(ReadSourceLineLong, OnlyTheContentCounts)
{
    const std::string text = "1.0:" + std::string(300, 'x');
    // Trailing spaces past the buffer are trimmed, not counted.
    EXPECT_EQ(read_all(text + std::string(600, ' ') + "\r\n"), (std::vector<ReadLine>{{304, text}}));
    // Bytes after a CR are not content, however many.
    EXPECT_EQ(read_all(text + "\r" + std::string(600, 'y') + "\n"), (std::vector<ReadLine>{{304, text}}));
    // A non-space byte after spaces past the buffer makes it too long.
    EXPECT_EQ(read_all(text + std::string(600, ' ') + "z\n")[0].result, line_too_long);
}

TEST(ReadSourceLineLong, SmallBufferHoldsCapacityLessOne)
{
    EXPECT_EQ(read_all("abcd\nabcde\nab  \n", 5),
              (std::vector<ReadLine>{{4, "abcd"}, {line_too_long, "abcd"}, {2, "ab"}}));
}

TEST(ReadSourceLineError, ReadErrorEndsTheLines)
{
    // A directory opens for reading on Linux and then fails to read.
    Stream directory(std::fopen(".", "rb"));
    ASSERT_NE(directory, nullptr);
    char buffer[line_buffer_size];
    EXPECT_EQ(read_source_line(buffer, directory.get()), no_more_lines);
    EXPECT_TRUE(std::ferror(directory.get()));
}

// A stream that yields its bytes and then fails to read, as a failing disk does.
ssize_t read_then_fail(void* cookie, char* buffer, size_t size)
{
    auto& rest = *static_cast<std::string_view*>(cookie);
    if (rest.empty()) {
        errno = EIO;
        return -1;
    }
    const std::size_t count = std::min(size, rest.size());
    std::memcpy(buffer, rest.data(), count);
    rest.remove_prefix(count);
    return static_cast<ssize_t>(count);
}

TEST(ReadSourceLineError, ErrorInsideALineDropsTheLine)
{
    std::string_view bytes = "1.0:ok\n1.0:ab";
    Stream failing(fopencookie(&bytes, "r", {read_then_fail, nullptr, nullptr, nullptr}));
    ASSERT_NE(failing, nullptr);
    char buffer[line_buffer_size];
    EXPECT_EQ(read_source_line(buffer, failing.get()), 6);
    EXPECT_EQ(read_source_line(buffer, failing.get()), no_more_lines) << "a half-read line is no line";
    EXPECT_TRUE(std::ferror(failing.get()));
}

} // namespace
