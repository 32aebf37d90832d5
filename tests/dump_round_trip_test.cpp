// Compile, dump, compile: what kaldrun-dump writes back as source compiles,
// with the built kaldrun, to the very same catalogue, byte for byte. Run on
// the example project and on generated sources from fixed seeds.

#include "support/catalogue_bytes.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One language: its code as given to kaldrun and its source bytes.
using Source = std::pair<std::string, std::string>;

std::string source_path(const std::string& code) { return "NLS/TANGLOR." + code; }

// Where two byte strings first differ, for a failure message.
std::string first_difference(const std::string& expected, const std::string& actual)
{
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size())
           + ", first difference at offset " + std::to_string(at.first - expected.begin());
}

struct Compiled {
    std::string standard_output;
    std::optional<std::string> catalogue;
    std::optional<std::string> default_catalogue;
};

Compiled compile(const ScratchDirectory& scratch, const std::vector<Source>& sources)
{
    std::vector<std::string> codes;
    for (const Source& s : sources) {
        scratch.write_file(source_path(s.first), s.second);
        codes.push_back(s.first);
    }
    const ProgramResult result = run_program(KALDRUN_BINARY, codes, scratch.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    return {result.standard_output, scratch.read_file("tanglor.lng"), scratch.read_file("DEFAULT.LNG")};
}

std::string dump(const ScratchDirectory& scratch, const std::vector<std::string>& arguments)
{
    const ProgramResult result = run_program(KALDRUN_DUMP_BINARY, arguments, scratch.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    return result.standard_output;
}

void expect_same(const Compiled& expected, const Compiled& actual)
{
    EXPECT_EQ(actual.standard_output, expected.standard_output);
    ASSERT_TRUE(expected.catalogue && actual.catalogue);
    EXPECT_TRUE(*actual.catalogue == *expected.catalogue) << first_difference(*expected.catalogue, *actual.catalogue);
    ASSERT_EQ(actual.default_catalogue.has_value(), expected.default_catalogue.has_value());
    if (expected.default_catalogue) {
        EXPECT_TRUE(*actual.default_catalogue == *expected.default_catalogue)
            << first_difference(*expected.default_catalogue, *actual.default_catalogue);
    }
}

// Compiles the sources, writes each language back with --lang, compiles
// what was written and compares both runs.
void expect_lang_round_trip(const std::vector<Source>& sources)
{
    ScratchDirectory original;
    const Compiled first = compile(original, sources);
    ASSERT_TRUE(first.catalogue);

    std::vector<Source> dumped;
    for (const Source& s : sources) {
        const std::string written = dump(original, {"--lang", s.first, "tanglor.lng"});
        EXPECT_EQ(written.find('\r'), std::string::npos) << "lines end in LF alone";
        EXPECT_TRUE(written.empty() || written.back() == '\n');
        dumped.emplace_back(s.first, written);
    }

    ScratchDirectory again;
    expect_same(first, compile(again, dumped));
}

std::vector<Source> example_sources()
{
    std::vector<Source> sources;
    for (const char* code : {"EN", "FR", "PL"}) {
        std::ifstream in(fs::path(KALDRUN_EXAMPLES_DIR) / source_path(code), std::ios::binary);
        sources.emplace_back(code, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_FALSE(sources.back().second.empty()) << "example source " << code;
    }
    return sources;
}

TEST(RoundTrip, ExampleProjectThroughLang)
{
    expect_lang_round_trip(example_sources());
}

// Each language's part of the listing, its header comment included, is a
// source of that language. Parts are separated by an empty line, which no
// message line can be.
TEST(RoundTrip, ExampleProjectThroughListing)
{
    const std::vector<Source> sources = example_sources();
    ScratchDirectory original;
    const Compiled first = compile(original, sources);
    const std::string listing = dump(original, {"tanglor.lng"});

    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = listing.find("\n\n", start);
        parts.push_back(listing.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(parts.size(), sources.size() + 1) << listing;
    EXPECT_EQ(parts[0], "# catalogue file, 3 languages\n");

    std::vector<Source> listed;
    for (std::size_t i = 0; i < sources.size(); ++i) listed.emplace_back(sources[i].first, parts[i + 1]);
    ScratchDirectory again;
    expect_same(first, compile(again, listed));
}

// Sources in DOS code pages, Russian in CP866 and Greek in CP737.
std::vector<Source> code_page_sources()
{
    std::vector<Source> sources;
    for (const char* code : {"EN", "RU", "GR"}) {
        std::ifstream in(fs::path(KALDRUN_CODE_PAGE_SOURCES_DIR) / source_path(code),
                         std::ios::binary);
        sources.emplace_back(code, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_FALSE(sources.back().second.empty()) << "source " << code;
    }
    return sources;
}

// --lang with --charset: the source starts with the charset line, then the
// text bytes unchanged; kaldrun takes the line for a comment, so the written
// sources compile to the same catalogue, which gives the same sources again;
// and kaldrun-check and kaldrun-po read the texts in the code page named.
TEST(RoundTrip, CodePageSourcesThroughLangWithCharset)
{
    const std::vector<Source> sources = code_page_sources();
    const std::vector<std::pair<std::string, std::string>> code_pages = {{"EN", "CP437"}, {"RU", "CP866"},
                                                                          {"GR", "cp737"}};
    ScratchDirectory original;
    const Compiled first = compile(original, sources);
    ASSERT_TRUE(first.catalogue);

    std::vector<Source> dumped;
    for (const auto& [code, code_page] : code_pages) {
        const std::string written = dump(original, {"--lang", code, "--charset", code_page, "tanglor.lng"});
        const std::string charset_line = "# charset: CP" + code_page.substr(2) + "\n";
        EXPECT_EQ(written, charset_line + dump(original, {"--lang", code, "tanglor.lng"}));
        dumped.emplace_back(code, written);
    }

    ScratchDirectory again;
    expect_same(first, compile(again, dumped));
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        EXPECT_EQ(dump(again, {"--lang", code_pages[i].first, "--charset", code_pages[i].second, "tanglor.lng"}),
                  dumped[i].second);
    }

    // Without the charset line kaldrun-check warns that RU's and GR's
    // non-ASCII bytes have no code page, and kaldrun-po refuses to export.
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {"--json"}, again.path());
    EXPECT_EQ(check.standard_output.find("\"check\": \"charset\""), std::string::npos) << check.standard_output;
    const ProgramResult exported = run_program(KALDRUN_PO_BINARY, {"export", "ru", "gr"}, again.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    const std::optional<std::string> russian = again.read_file("po/ru.po");
    const std::optional<std::string> greek = again.read_file("po/gr.po");
    ASSERT_TRUE(russian && greek);
    EXPECT_NE(russian->find("msgstr \"Файл не найден: %s\""), std::string::npos) << *russian;
    EXPECT_NE(greek->find("msgstr \"Δεν βρέθηκε το αρχείο: %s\""), std::string::npos) << *greek;
}

// A source of random lines from a fixed seed: comments, empty lines and
// entries whose numbers have leading zeros, wrap past 65535 or reach past
// 255, whose texts hold any byte but NUL, CR and LF and may start or end with
// spaces (the compiler trims the end), with LF or CR LF ends.
std::string generated_source(std::mt19937& random, bool fill_block)
{
    const auto below = [&](unsigned bound) { return static_cast<unsigned>(random() % bound); };
    const auto number = [&]() -> std::string {
        static const unsigned unusual[] = {0, 255, 256, 300, 65535, 65536, 70000};
        const unsigned value = below(5) == 0 ? unusual[below(7)] : below(40);
        return std::string(below(4) == 0 ? below(3) : 0, '0') + std::to_string(value);
    };
    const auto text_byte = [&]() {
        for (;;) {
            const auto byte = static_cast<char>(below(256));
            if (byte != '\0' && byte != '\r' && byte != '\n') return byte;
        }
    };

    std::string source;
    const unsigned line_count = fill_block ? 252 : below(60);
    for (unsigned line = 0; line < line_count; ++line) {
        const unsigned kind = fill_block ? 9 : below(10);
        if (kind == 0) {
            source += "#";
            for (unsigned i = below(80); i > 0; --i) source += text_byte();
        } else if (kind == 1) {
            // an empty line
        } else {
            // The text holds at most 254 bytes, leading spaces included.
            std::string text = below(4) == 0 ? "  " : "";
            const unsigned length = fill_block ? 254 : 1 + below(below(5) == 0 ? 254 : 30);
            const std::size_t target = std::max<std::size_t>(length, text.size() + 1);
            while (text.size() < target) text += text_byte();
            text.resize(std::min<std::size_t>(text.size(), 254));
            if (text.back() == ' ') text.back() = 'x';
            source += number() + "." + number() + ":" + text;
            if (below(4) == 0) source += "   ";
        }
        if (line + 1 < line_count || below(2) == 0) source += below(2) == 0 ? "\r\n" : "\n";
    }
    return source;
}

TEST(RoundTrip, GeneratedSourcesThroughLang)
{
    const char* const codes[] = {"EN", "FR", "PL", "DE"};
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<Source> sources;
        const unsigned language_count = 1 + static_cast<unsigned>(random() % 4);
        for (unsigned i = 0; i < language_count; ++i) {
            // Seed 1 fills a block close to its 65500 bytes: 252 records of 258.
            sources.emplace_back(codes[i], generated_source(random, seed == 1 && i == 0));
        }
        expect_lang_round_trip(sources);
        if (testing::Test::HasFailure()) break;
    }
}

} // namespace
