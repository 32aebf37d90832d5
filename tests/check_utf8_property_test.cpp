// Every text that kaldrun-check quotes reaches its reports as UTF-8, on
// seeded random projects: sources of any byte (declared in a known code
// page, in an unknown one, after their first message, or not at all; with
// bytes their code page leaves undefined, stray UTF-8, percent signs,
// malformed and overlong lines) beside an EN source. The real built program
// runs on each, once for the text report and once with --json: every line of
// the text report and the whole JSON document must be valid UTF-8, the JSON
// must parse, each message_bytes must give back bytes whose readable form
// is the message, and the text report must show each finding as the JSON
// does.

#include "codepage/code_page.h"
#include "codepage/utf8.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A JSON value as far as the test needs one: strings decoded to UTF-8,
// numbers kept as written.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    std::string text;  // a string's characters in UTF-8, a number's or boolean's literal
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member named name, or nullptr when there is none.
    const JsonValue* member(std::string_view name) const
    {
        for (const auto& [key, value] : members) {
            if (key == name) return &value;
        }
        return nullptr;
    }
};

// A strict reader of one JSON document (RFC 8259): parse returns nothing at
// the first thing that is not JSON, or at anything after the value.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> parse()
    {
        JsonValue value;
        if (!read_value(value)) return std::nullopt;
        skip_space();
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;

    void skip_space()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    bool take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool read_value(JsonValue& value)
    {
        skip_space();
        if (at_ == text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') return read_object(value);
        if (c == '[') return read_array(value);
        if (c == '"') {
            value.kind = JsonValue::Kind::string;
            return read_string(value.text);
        }
        if (take("null")) return true;
        if (take("true") || take("false")) {
            value.kind = JsonValue::Kind::boolean;
            return true;
        }
        return read_number(value);
    }

    bool read_object(JsonValue& value)
    {
        value.kind = JsonValue::Kind::object;
        ++at_;
        skip_space();
        if (take("}")) return true;
        for (;;) {
            skip_space();
            std::string key;
            if (at_ == text_.size() || text_[at_] != '"' || !read_string(key)) return false;
            skip_space();
            if (!take(":")) return false;
            JsonValue member;
            if (!read_value(member)) return false;
            value.members.emplace_back(std::move(key), std::move(member));
            skip_space();
            if (take("}")) return true;
            if (!take(",")) return false;
        }
    }

    bool read_array(JsonValue& value)
    {
        value.kind = JsonValue::Kind::array;
        ++at_;
        skip_space();
        if (take("]")) return true;
        for (;;) {
            JsonValue item;
            if (!read_value(item)) return false;
            value.items.push_back(std::move(item));
            skip_space();
            if (take("]")) return true;
            if (!take(",")) return false;
        }
    }

    bool digits()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ != start;
    }

    bool read_number(JsonValue& value)
    {
        const std::size_t start = at_;
        take("-");
        if (take("0")) {
            // no more digits after a leading zero
        } else if (!digits()) {
            return false;
        }
        if (take(".") && !digits()) return false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (!take("+")) take("-");
            if (!digits()) return false;
        }
        value.kind = JsonValue::Kind::number;
        value.text = std::string(text_.substr(start, at_ - start));
        return true;
    }

    bool read_hex4(char32_t& unit)
    {
        if (text_.size() - at_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<char32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    bool read_string(std::string& out)
    {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;  // a control must be escaped
            if (c != '\\') {
                out += static_cast<char>(c);
                ++at_;
                continue;
            }
            if (++at_ == text_.size()) return false;
            const char escape = text_[at_++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t unit = 0;
                if (!read_hex4(unit)) return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (!take("\\u") || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
};

// The bytes that a message_bytes string stands for: each character is the
// byte of its number. Nothing when a character is above U+00FF.
std::optional<std::string> bytes_of_characters(std::string_view characters)
{
    std::string bytes;
    for (std::size_t at = 0; at < characters.size();) {
        const Utf8Character decoded = decode_utf8(characters, at);
        if (decoded.length == 0 || decoded.character > 0xFF) return std::nullopt;
        bytes += static_cast<char>(decoded.character);
        at += decoded.length;
    }
    return bytes;
}

bool all_printable_ascii(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

// Makes the random sources of one seed.
class SourceMaker {
public:
    explicit SourceMaker(std::uint32_t seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }

    // A whole source: its charset line (or none, or one after the first
    // message), then lines of every kind, each ended by LF or CR LF.
    std::string source()
    {
        const std::span<const CodePage> pages = code_pages();
        std::string declaration;
        switch (below(5)) {
        case 0: break;
        case 1:
        case 2: declaration = "# charset: " + code_page_name(pages[static_cast<std::size_t>(below(static_cast<int>(pages.size())))]); break;
        case 3: declaration = "# Charset : cp" + std::to_string(pages[static_cast<std::size_t>(below(static_cast<int>(pages.size())))].number); break;
        default: {
            static const char* const unknown[] = {"CP1252", "UTF-8", "CP\x99\xFF", "", "ISO-8859-5"};
            declaration = "# charset: " + std::string(unknown[below(5)]) + (chance(50) ? random_bytes(4) : "");
        }
        }
        const bool declared_late = chance(15);
        std::string bytes = chance(5) ? "\xEF\xBB\xBF" : "";
        const std::string line_end = chance(50) ? "\r\n" : "\n";
        if (!declaration.empty() && !declared_late) bytes += declaration + line_end;
        const int lines = below(30);
        for (int i = 0; i < lines; ++i) {
            bytes += line();
            bytes += line_end;
            if (i == 0 && declared_late && !declaration.empty()) bytes += declaration + line_end;
        }
        return bytes;
    }

private:
    std::mt19937 random_;

    // A byte of any value but LF, which would end the line.
    char any_byte()
    {
        for (;;) {
            const int byte = below(256);
            if (byte != '\n') return static_cast<char>(byte);
        }
    }

    std::string random_bytes(int count)
    {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += any_byte();
        return bytes;
    }

    // A piece of a text: letters, conversions, '%' before any byte, bytes
    // from 0x80 up (often ones that CP857 or CP869 leave undefined), UTF-8.
    std::string piece()
    {
        static const char* const conversions[] = {"%s", "%d", "%5.2f", "%-3u", "%1$s", "%n", "%%", "% d", "%ld", "%c"};
        static const unsigned char undefined[] = {0xD5, 0xE7, 0xF2, 0x80, 0x81, 0x85, 0x87, 0x93, 0x94};
        switch (below(8)) {
        case 0: return std::string(1, static_cast<char>('a' + below(26)));
        case 1: return " ";
        case 2: return conversions[below(10)];
        case 3: return std::string("%") + any_byte();
        case 4: return std::string(1, static_cast<char>(0x80 + below(128)));
        case 5: return std::string(1, static_cast<char>(undefined[below(9)]));
        case 6: {
            std::string utf8;
            char32_t character = 0x80 + static_cast<char32_t>(below(0x10FF80));
            if (character >= 0xD800 && character <= 0xDFFF) character = 0x439;
            append_utf8(utf8, character);
            return utf8;
        }
        default: return std::string(1, any_byte());
        }
    }

    std::string text(int most_pieces)
    {
        std::string text;
        const int pieces = below(most_pieces + 1);
        for (int i = 0; i < pieces; ++i) text += piece();
        return text;
    }

    std::string line()
    {
        const int kind = below(100);
        const std::string id = std::to_string(1 + below(3)) + "." + std::to_string(below(8));
        if (kind < 50) return id + ":" + text(20);
        if (kind < 60) return text(6) + ":" + text(10);   // malformed before its colon
        if (kind < 65) return " " + id + ":" + text(5);   // starts with a space
        if (kind < 70) return text(12);                   // no colon, mostly
        if (kind < 78) return "#" + text(15);
        if (kind < 82) return "";
        if (kind < 85) return id + ":" + std::string(255 + static_cast<std::size_t>(below(300)), 'x') + text(3);
        return id + ":" + random_bytes(below(25));
    }
};

// The lines of a report, split at LF.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start != text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The checks on one language object of the JSON report; the finding lines
// it must have in the text report go to expected_lines.
void check_language(const JsonValue& language, std::vector<std::string>& expected_lines)
{
    const JsonValue* charset = language.member("charset");
    ASSERT_NE(charset, nullptr);
    const CodePage* code_page = nullptr;
    if (charset->kind == JsonValue::Kind::string) {
        code_page = code_page_named(charset->text);
        ASSERT_NE(code_page, nullptr) << "charset names no code page: " << charset->text;
        EXPECT_EQ(code_page_name(*code_page), charset->text);
    } else {
        ASSERT_EQ(charset->kind, JsonValue::Kind::null);
    }
    const JsonValue* findings = language.member("findings");
    ASSERT_NE(findings, nullptr);
    for (const JsonValue& finding : findings->items) {
        const JsonValue* message = finding.member("message");
        ASSERT_NE(message, nullptr);
        ASSERT_EQ(message->kind, JsonValue::Kind::string);
        const JsonValue* message_bytes = finding.member("message_bytes");
        if (message_bytes == nullptr) {
            EXPECT_TRUE(all_printable_ascii(message->text)) << "no message_bytes beside " << message->text;
        } else {
            const std::optional<std::string> bytes = bytes_of_characters(message_bytes->text);
            ASSERT_TRUE(bytes) << "message_bytes holds a character above U+00FF: " << message_bytes->text;
            EXPECT_FALSE(all_printable_ascii(*bytes)) << "message_bytes of an ASCII message: " << message_bytes->text;
            EXPECT_EQ(readable_text(*bytes, code_page), message->text);
        }
        const JsonValue* check = finding.member("check");
        ASSERT_NE(check, nullptr);
        if (check->text == "missing") continue;  // one summary line in the text report
        const JsonValue* line = finding.member("line");
        ASSERT_NE(line, nullptr);
        expected_lines.push_back(finding.member("path")->text + (line->text == "0" ? "" : ":" + line->text) + ": "
                                 + finding.member("severity")->text + ": " + message->text);
    }
}

TEST(CheckUtf8Property, EveryQuotedTextIsUtf8)
{
    static const char* const codes[] = {"FR", "RU", "EL", "TR", "DE", "XX"};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SourceMaker maker(seed);
        ScratchDirectory scratch;
        scratch.write_file("NLS/TANGLOR.EN", maker.source());
        const int others = 1 + maker.below(3);
        for (int i = 0; i < others; ++i) {
            scratch.write_file(std::string("NLS/TANGLOR.") + codes[maker.below(6)], maker.source());
        }

        const ProgramResult text_run = run_program(KALDRUN_CHECK_BINARY, {}, scratch.path());
        const ProgramResult json_run = run_program(KALDRUN_CHECK_BINARY, {"--json"}, scratch.path());
        ASSERT_NE(text_run.exit_status, -1) << text_run.standard_error;
        ASSERT_EQ(json_run.exit_status, text_run.exit_status) << json_run.standard_error;

        const std::vector<std::string> text_lines = lines_of(text_run.standard_output);
        for (const std::string& line : text_lines) {
            ASSERT_EQ(first_invalid_utf8(line), line.size()) << "not UTF-8: " << line;
        }
        const std::string& json = json_run.standard_output;
        ASSERT_EQ(first_invalid_utf8(json), json.size()) << "not UTF-8 at byte " << first_invalid_utf8(json);
        const std::optional<JsonValue> report = JsonReader(json).parse();
        ASSERT_TRUE(report) << "not JSON:\n" << json;
        const JsonValue* languages = report->member("languages");
        ASSERT_NE(languages, nullptr);
        std::vector<std::string> expected_lines;
        for (const JsonValue& language : languages->items) check_language(language, expected_lines);
        const std::multiset<std::string> shown(text_lines.begin(), text_lines.end());
        for (const std::string& line : expected_lines) {
            EXPECT_TRUE(shown.contains(line)) << "the text report lacks: " << line;
        }
    }
}

// The reader is strict enough to catch what the property relies on.
TEST(CheckUtf8Property, ReaderRefusesWhatIsNotJson)
{
    for (const char* text : {"{\"a\": 1,}", "[1 2]", "{\"a\" 1}", "\"raw \x01 control\"", "\"\\x41\"", "01",
                             "{\"a\": \"\\uDC00\"}", "[1] 2", "{\"a\": tru}"}) {
        EXPECT_FALSE(JsonReader(text).parse()) << text;
    }
    const std::optional<JsonValue> value =
        JsonReader(R"({"m": "\u00E9\"\\\ud83d\ude00", "n": [-1.5e3, null, true], "o": {}})").parse();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->member("m")->text, "\xC3\xA9\"\\\xF0\x9F\x98\x80");
    EXPECT_EQ(value->member("n")->items.size(), 3u);
}

} // namespace
