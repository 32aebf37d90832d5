// The JSON forms of strings, findings and languages.

#include "check/json_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string written(const std::function<void(std::FILE*)>& write)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    write(file.get());
    std::string text;
    std::rewind(file.get());
    for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);
    return text;
}

struct StringCase {
    std::string bytes;
    std::string json;
};

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsEveryByte)
{
    const StringCase cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"tab\there\nline\rcr", "\"tab\\there\\nline\\rcr\""},
        {std::string("nul\0x", 5) + "\x01\x1F\x7F", "\"nul\\u0000x\\u0001\\u001F\x7F\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"cp437 \x82t\x8A", "\"cp437 \\u0082t\\u008A\""},
        {"cut \xC3", "\"cut \\u00C3\""},
        {"\xC3\x28", "\"\\u00C3(\""},                  // lead byte without continuation
        {"\xC0\xAF", "\"\\u00C0\\u00AF\""},            // overlong
        {"\xED\xA0\x80", "\"\\u00ED\\u00A0\\u0080\""}, // surrogate
        {"\xF4\x90\x80\x80", "\"\\u00F4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
        {"\xFF\xFE", "\"\\u00FF\\u00FE\""},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(written([&](std::FILE* out) { write_json_string(out, c.bytes); }), c.json) << c.json;
    }
}

LanguageCheck sample_check()
{
    LanguageCheck check;
    check.messages = 4;
    check.translated = 1;
    check.reference_size = 3;
    check.missing = {0x0205, 0x0300};
    check.repeated = {0x0100};
    check.only_here = {0xFF01};
    check.findings.push_back({"tanglor.lng", 41, PlaceKind::offset, Severity::error, CheckName::percent_n, 0x0100,
                              "1.0: \"%n\" \x82"});
    check.findings.push_back({"NLS/TANGLOR.FR", 0, PlaceKind::line, Severity::warning, CheckName::bom, std::nullopt,
                              "byte order mark"});
    return check;
}

TEST(JsonFinding, KeysInOrder)
{
    const LanguageCheck check = sample_check();
    EXPECT_EQ(written([&](std::FILE* out) { write_json_finding(out, check.findings[0]); }),
              "{\"path\": \"tanglor.lng\", \"offset\": 41, \"severity\": \"error\", \"check\": \"percent-n\", "
              "\"id\": \"1.0\", \"message\": \"1.0: \\\"%n\\\" \\u0082\"}");
    EXPECT_EQ(written([&](std::FILE* out) { write_json_finding(out, check.findings[1]); }),
              "{\"path\": \"NLS/TANGLOR.FR\", \"line\": 0, \"severity\": \"warning\", \"check\": \"bom\", "
              "\"id\": null, \"message\": \"byte order mark\"}");
}

TEST(JsonLanguage, KeysInOrderAndPercentWithOneDecimal)
{
    const LanguageCheck check = sample_check();
    const std::string json = written([&](std::FILE* out) { write_json_language(out, "FR", "tanglor.lng", check); });
    EXPECT_EQ(json,
              "{\"code\": \"FR\", \"path\": \"tanglor.lng\", \"messages\": 4, \"translated\": 1, \"percent\": 33.3, "
              "\"missing\": [\"2.5\", \"3.0\"], \"repeated\": [\"1.0\"], \"only_here\": [\"255.1\"], \"findings\": [\n"
              "    {\"path\": \"tanglor.lng\", \"offset\": 41, \"severity\": \"error\", \"check\": \"percent-n\", "
              "\"id\": \"1.0\", \"message\": \"1.0: \\\"%n\\\" \\u0082\"},\n"
              "    {\"path\": \"NLS/TANGLOR.FR\", \"line\": 0, \"severity\": \"warning\", \"check\": \"bom\", "
              "\"id\": null, \"message\": \"byte order mark\"}\n"
              "  ]}");

    LanguageCheck without_reference;
    EXPECT_EQ(written([&](std::FILE* out) { write_json_language(out, "EN", "x", without_reference); }),
              "{\"code\": \"EN\", \"path\": \"x\", \"messages\": 0, \"translated\": 0, \"percent\": null, "
              "\"missing\": [], \"repeated\": [], \"only_here\": [], \"findings\": []}");
}

// A JSON parser of its own reads what the writer wrote, bytes outside UTF-8
// and control bytes included.
TEST(JsonLanguage, ParsesWithPython)
{
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not there";
    LanguageCheck check = sample_check();
    check.findings[1].message = std::string("all bytes: ") + std::string("\0\x01\x1F\"\\\x7F\x80\xC3\xA9\xFF", 11);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kaldrun-json-writer-test.json";
    {
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(file);
        write_json_language(file.get(), "\x8E\x41", "tanglor.lng", check);
    }
    const std::string command = "python3 -m json.tool " + path.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(path);
}

} // namespace
