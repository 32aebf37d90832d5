// kaldrun-check's summary table with counts that no small golden project
// reaches: it must fit an 80-column console with the widest realistic
// values, and a wider value must cut nothing.

#include "check_tool/check_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text report of report, as written.
std::string text_report(const CheckReport& report)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) return {};
    write_text_report(out, report, false);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A compared language with these counts; the lists hold identifiers
// 0..count-1, which is all the table reads of them.
CheckedLanguage compared(const char* code, std::size_t messages, std::size_t reference_size, std::size_t translated,
                         std::size_t missing, std::size_t only_here, std::size_t errors, std::size_t warnings)
{
    CheckedLanguage language;
    language.code = code;
    language.path = std::string("NLS/TANGLOR.") + code;
    language.readable = true;
    language.check.messages = messages;
    language.check.reference_size = reference_size;
    language.check.translated = translated;
    for (std::size_t id = 0; id < missing; ++id) language.check.missing.push_back(static_cast<std::uint16_t>(id));
    for (std::size_t id = 0; id < only_here; ++id) language.check.only_here.push_back(static_cast<std::uint16_t>(id));
    language.errors = errors;
    language.warnings = warnings;
    return language;
}

// The column where the header word ends, which right-aligned values end at.
std::size_t end_of(const std::string& header, const std::string& word)
{
    return header.find(word) + word.size();
}

TEST(SummaryTable, WidestRealisticValuesFitEightyColumnsAndLineUp)
{
    CheckReport report;
    report.reference_code = "EN";
    // The most identifiers there are, and six-digit counts of a stray file.
    report.languages.push_back(compared("EN", 65536, 65536, 65536, 0, 0, 0, 0));
    report.languages.push_back(compared("FR", 999999, 65536, 10000, 55536, 65535, 999999, 999999));
    CheckedLanguage unreadable;
    unreadable.code = "IT";
    unreadable.errors = 1;
    report.languages.push_back(unreadable);
    CheckedLanguage not_compared = compared("PL", 999999, 0, 0, 0, 0, 999999, 999999);
    report.languages.push_back(not_compared);
    report.errors = 1999999;
    report.warnings = 1999998;

    const std::vector<std::string> lines = lines_of(text_report(report));
    ASSERT_EQ(lines.size(), 6u);
    const std::string& header = lines[0];
    for (const std::string& line : lines) {
        // 79: a console that wraps at 80 adds no blank line after a full one.
        EXPECT_LE(line.size(), 79u) << line;
    }
    const std::string& full = lines[2];
    EXPECT_EQ(full.substr(0, end_of(header, "messages")), "FR      999999");
    EXPECT_EQ(full.substr(end_of(header, "messages") + 2, end_of(header, "missing") - end_of(header, "messages") - 2),
              "10000  15.2% [#.........]    55536");
    EXPECT_EQ(full.substr(end_of(header, "missing")), "      65535  999999    999999");
    EXPECT_EQ(lines[3].substr(end_of(header, "errors") - 1), "1         0");
    EXPECT_EQ(lines[4].substr(end_of(header, "messages") - 6, 6), "999999");
    EXPECT_TRUE(lines[4].ends_with("999999    999999")) << lines[4];
}

TEST(SummaryTable, WiderValuePushesItsRowRightAndCutsNothing)
{
    CheckReport report;
    report.reference_code = "EN";
    report.languages.push_back(compared("EN", 4, 4, 4, 0, 0, 0, 0));
    report.languages.push_back(compared("FR", 123456789, 4, 4, 0, 0, 1234567, 0));
    const std::vector<std::string> lines = lines_of(text_report(report));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "FR    123456789      4 100.0% [##########]        0          0  1234567         0");
}

} // namespace
