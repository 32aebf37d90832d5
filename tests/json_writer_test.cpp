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

// Lets unique_ptr close a FILE it owns, so a temporary or written file is closed when its scope
// ends, even after a failed ASSERT returns from the test early.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Runs write against an anonymous temporary file and returns every byte it wrote, NUL and high
// bytes included, so expectations compare the writers' exact output rather than a C string.
std::string written(const std::function<void(std::FILE*)>& write)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    write(file.get());
    std::string text;
    // Writing leaves the position at the end; without the rewind the loop would meet EOF at once
    // and return an empty string.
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

// One message translated of a reference of three. The identifiers show their written form in the
// expected JSON below: the high byte and the low byte in decimal, joined by a dot. So 0x0205 gives
// "2.5" and 0xFF01 gives "255.1".
LanguageCheck sample_check()
{
    LanguageCheck check;
    check.messages = 4;
    check.translated = 1;
    check.reference_size = 3;
    check.missing = {0x0205, 0x0300};
    check.repeated = {0x0100};
    check.only_here = {0xFF01};
    // A finding placed by offset, with an identifier and the byte 0x82, so its JSON has an
    // "offset" key, an "id" and a "message_bytes" key.
    check.findings.push_back({"tanglor.lng", 41, PlaceKind::offset, Severity::error, CheckName::percent_n, 0x0100,
                              "1.0: \"%n\" \x82"});
    // A finding with position 0, no identifier and only ASCII bytes, so its JSON has "line": 0,
    // "id": null and no "message_bytes".
    check.findings.push_back({"NLS/TANGLOR.FR", 0, PlaceKind::line, Severity::warning, CheckName::bom, std::nullopt,
                              "byte order mark"});
    return check;
}

TEST(JsonFinding, KeysInOrder)
{
    const LanguageCheck check = sample_check();
    // With no code page, the byte 0x82 appears in "message" as the four characters \x82. In
    // "message_bytes" it appears as U+0082, encoded in UTF-8 as C2 82.
    EXPECT_EQ(written([&](std::FILE* out) { write_json_finding(out, check.findings[0], nullptr); }),
              "{\"path\": \"tanglor.lng\", \"offset\": 41, \"severity\": \"error\", \"check\": \"percent-n\", "
              "\"id\": \"1.0\", \"message\": \"1.0: \\\"%n\\\" \\\\x82\", \"message_bytes\": \"1.0: \\\"%n\\\" \xC2\x82\"}");
    EXPECT_EQ(written([&](std::FILE* out) { write_json_finding(out, check.findings[1], nullptr); }),
              "{\"path\": \"NLS/TANGLOR.FR\", \"line\": 0, \"severity\": \"warning\", \"check\": \"bom\", "
              "\"id\": null, \"message\": \"byte order mark\"}");
}

// The message as a person reads it through the file's code page, and its
// exact bytes beside it whenever one is from 0x80 up (and only then).
TEST(JsonFinding, MessageReadableThroughTheCodePageWithItsBytesBeside)
{
    const CodePage* cp866 = code_page_named("CP866");
    const CodePage* cp857 = code_page_named("CP857");
    ASSERT_NE(cp866, nullptr);
    ASSERT_NE(cp857, nullptr);
    const struct {
        std::string message;
        const CodePage* code_page;
        std::string fields;  // what follows "message": in the object
    } cases[] = {
        {"plain \\x41 \"q\"", cp866, "\"plain \\\\x41 \\\"q\\\"\"}"},
        {"\xA1\xA0", cp866, "\"\xD0\xB1\xD0\xB0\", \"message_bytes\": \"\xC2\xA1\xC2\xA0\"}"},
        {"\xA1\xA0", nullptr, "\"\\\\xA1\\\\xA0\", \"message_bytes\": \"\xC2\xA1\xC2\xA0\"}"},
        // CP857 leaves 0xD5 undefined; 0x80 is C with cedilla.
        {"\xD5\x80", cp857, "\"\\\\xD5\xC3\x87\", \"message_bytes\": \"\xC3\x95\xC2\x80\"}"},
        // Bytes that are UTF-8 already are still the code page's characters.
        {"\xC3\xA9", cp866, "\"\xE2\x94\x9C\xD0\xB9\", \"message_bytes\": \"\xC3\x83\xC2\xA9\"}"},
        {std::string("\x01\"\xFF", 3), nullptr, "\"\\\\x01\\\"\\\\xFF\", \"message_bytes\": \"\\u0001\\\"\xC3\xBF\"}"},
    };
    // Every case shares one finding except for its message and code page, so only the fields after
    // "message" differ. In message_bytes each byte maps to the code point of the same value, as
    // 0xFF gives C3 BF. Without a code page, a control byte such as 0x01 is written in "message"
    // as \x01 text.
    for (const auto& c : cases) {
        const Finding finding{"NLS/TANGLOR.RU", 3, PlaceKind::line, Severity::error, CheckName::malformed,
                              std::nullopt, c.message};
        EXPECT_EQ(written([&](std::FILE* out) { write_json_finding(out, finding, c.code_page); }),
                  "{\"path\": \"NLS/TANGLOR.RU\", \"line\": 3, \"severity\": \"error\", \"check\": \"malformed\", "
                  "\"id\": null, \"message\": " + c.fields)
            << c.fields;
    }
}

// 1 translated of a reference of 3 is 33.33…, written with one decimal as 33.3. Each finding goes
// on its own line indented by four spaces, and the closing bracket is indented by two.
TEST(JsonLanguage, KeysInOrderAndPercentWithOneDecimal)
{
    const LanguageCheck check = sample_check();
    const std::string json =
        written([&](std::FILE* out) { write_json_language(out, "FR", "tanglor.lng", check, nullptr); });
    EXPECT_EQ(json,
              "{\"code\": \"FR\", \"path\": \"tanglor.lng\", \"charset\": null, \"messages\": 4, \"translated\": 1, "
              "\"percent\": 33.3, \"missing\": [\"2.5\", \"3.0\"], \"repeated\": [\"1.0\"], \"only_here\": [\"255.1\"], "
              "\"findings\": [\n"
              "    {\"path\": \"tanglor.lng\", \"offset\": 41, \"severity\": \"error\", \"check\": \"percent-n\", "
              "\"id\": \"1.0\", \"message\": \"1.0: \\\"%n\\\" \\\\x82\", \"message_bytes\": \"1.0: \\\"%n\\\" \xC2\x82\"},\n"
              "    {\"path\": \"NLS/TANGLOR.FR\", \"line\": 0, \"severity\": \"warning\", \"check\": \"bom\", "
              "\"id\": null, \"message\": \"byte order mark\"}\n"
              "  ]}");

    // A default LanguageCheck has a reference_size of 0, so "percent" is null rather than the
    // result of a division by zero, and the empty lists are written as [].
    LanguageCheck without_reference;
    EXPECT_EQ(written([&](std::FILE* out) { write_json_language(out, "EN", "x", without_reference, nullptr); }),
              "{\"code\": \"EN\", \"path\": \"x\", \"charset\": null, \"messages\": 0, \"translated\": 0, "
              "\"percent\": null, \"missing\": [], \"repeated\": [], \"only_here\": [], \"findings\": []}");
}

// The language's code page is named, and its findings are read through it.
TEST(JsonLanguage, CharsetNamedAndFindingsReadThroughIt)
{
    // A lower-case name finds the code page here, and "charset" then shows it as CP850.
    const CodePage* cp850 = code_page_named("cp850");
    ASSERT_NE(cp850, nullptr);
    const LanguageCheck check = sample_check();
    const std::string json =
        written([&](std::FILE* out) { write_json_language(out, "FR", "tanglor.lng", check, cp850); });
    EXPECT_TRUE(json.starts_with("{\"code\": \"FR\", \"path\": \"tanglor.lng\", \"charset\": \"CP850\", ")) << json;
    // 0x82 is e with acute in CP850.
    EXPECT_NE(json.find("\"message\": \"1.0: \\\"%n\\\" \xC3\xA9\""), std::string::npos) << json;
}

// A JSON parser of its own reads what the writer wrote, bytes outside UTF-8
// and control bytes included.
TEST(JsonLanguage, ParsesWithPython)
{
    LanguageCheck check = sample_check();
    // One message holding every awkward kind of byte: NUL, control bytes, a quote, a backslash,
    // 0x7F, a high byte, a valid UTF-8 pair and 0xFF. The explicit length of 11 keeps the leading
    // NUL from ending the string.
    check.findings[1].message = std::string("all bytes: ") + std::string("\0\x01\x1F\"\\\x7F\x80\xC3\xA9\xFF", 11);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kaldrun-json-writer-test.json";
    {
        // The inner scope closes the file before Python reads it, so everything written has been
        // flushed; ASSERT_TRUE stops the test if fopen could not create the file.
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(file);
        // The language code itself holds a byte above 0x7F, so the "code" field must come out as
        // valid JSON too.
        write_json_language(file.get(), "\x8E\x41", "tanglor.lng", check, code_page_named("CP437"));
    }
    // json.tool exits with a non-zero status on input it cannot parse. Its output is thrown away,
    // because only the exit status from std::system is checked.
    const std::string command = std::string(KALDRUN_PYTHON3) + " -m json.tool " + path.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(path);
}

} // namespace
