// Round trip: random but seeded language sources, valid throughout, are
// compiled by the built kaldrun, and its catalogue files are read back with a
// reader of the layout written here, apart from the program. They must hold
// exactly the entries the generator wrote, in line order, per language.
//
// The generator writes each entry from an identifier and a text that it chose,
// in the many spellings the format allows (leading zeros, numbers past 255 or
// 65535, CR LF or LF, trailing spaces, a dropped tail after a lone CR), between
// comment lines and empty lines, so the expected catalogue is its own.

#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Entry {
    std::uint16_t message_id;
    std::string text;
    bool operator==(const Entry&) const = default;
};

struct Language {
    std::string argument;  // as given on the command line
    std::string code;      // upper-cased
    std::string source = {};
    std::vector<Entry> entries = {};
    std::size_t block_length = 3;  // the end record
};

constexpr std::size_t largest_block = 65500;

class SourceGenerator {
public:
    explicit SourceGenerator(unsigned seed) : random_(seed) {}

    // A source of about entry_count entries; when fill is set, entries are
    // added until the block is exactly largest_block bytes long.
    void generate(Language& language, int entry_count, bool fill)
    {
        for (int i = 0; i < entry_count || fill; ++i) {
            while (chance(30)) add_skipped_line(language);
            const std::size_t room = largest_block - language.block_length;  // for records
            if (room < 5) break;
            std::size_t text_length = 1 + below(254);
            if (fill && room <= 258) {
                text_length = room - 4;  // the last record fills the block
            } else if (fill && room - (text_length + 4) < 5) {
                text_length = room - 4 - 5;  // leaves room for one more
            } else if (text_length + 4 > room) {
                break;
            }
            add_entry(language, text_length);
        }
        if (chance(50)) add_skipped_line(language);
        // The last line may lack its line feed.
        if (chance(50) && language.source.ends_with("\n")) language.source.pop_back();
    }

private:
    std::mt19937 random_;

    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    // Any byte but NUL, CR and LF; often printable, sometimes high.
    char text_byte()
    {
        if (chance(70)) return static_cast<char>(0x20 + below(0x5F));
        for (;;) {
            const auto byte = static_cast<unsigned char>(below(256));
            if (byte != 0 && byte != '\r' && byte != '\n') return static_cast<char>(byte);
        }
    }

    std::string number(unsigned value, unsigned wrap)
    {
        std::string digits = std::to_string(value + wrap * below(3));  // sometimes past the range
        if (chance(20)) digits.insert(0, 1 + below(3), '0');
        return digits;
    }

    void end_line(Language& language, bool trailing_spaces = true)
    {
        if (trailing_spaces && chance(30)) language.source += std::string(below(4), ' ');
        switch (below(4)) {
        case 0: language.source += "\n"; break;
        case 1: language.source += "\r"; language.source += text_byte(); language.source += "\r\n"; break;
        default: language.source += "\r\n"; break;
        }
    }

    // A comment line or an empty one (spaces alone would make a malformed line).
    void add_skipped_line(Language& language)
    {
        if (chance(50)) {
            end_line(language, false);
            return;
        }
        language.source += "#";
        const std::size_t length = chance(10) ? 500 + below(1500) : below(60);
        for (std::size_t i = 0; i < length; ++i) language.source += text_byte();
        end_line(language);
    }

    void add_entry(Language& language, std::size_t text_length)
    {
        const unsigned major = static_cast<unsigned>(below(256));
        const unsigned minor = static_cast<unsigned>(below(256));
        std::string text;
        while (text.size() < text_length) text += text_byte();
        if (text.back() == ' ') text.back() = '.';  // trailing spaces belong to the line, not the text

        language.source += number(major, 256) + "." + number(minor, 65536) + ":" + text;
        end_line(language);
        language.entries.push_back({static_cast<std::uint16_t>(major << 8 | minor), text});
        language.block_length += text.size() + 4;
    }
};

// --- The reader of the catalogue layout.

struct CatalogueEntry {
    std::string code;
    std::vector<Entry> entries;
};

std::uint16_t u16_le(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Reads catalogue entries back to back until bytes ends; fails the test at
// any byte that does not follow the layout.
std::vector<CatalogueEntry> read_entries(std::string_view bytes)
{
    std::vector<CatalogueEntry> catalogue;
    while (!bytes.empty()) {
        if (bytes.size() < 4) {
            ADD_FAILURE() << "a catalogue entry cut short";
            return catalogue;
        }
        CatalogueEntry entry{std::string(bytes.substr(0, 2)), {}};
        const std::size_t block_length = u16_le(bytes, 2);
        EXPECT_GE(block_length, 3u);
        EXPECT_LE(block_length, largest_block);
        if (4 + block_length > bytes.size()) {
            ADD_FAILURE() << "a language block runs past the end of the file";
            return catalogue;
        }
        const std::string_view block = bytes.substr(4, block_length);
        std::size_t at = 0;
        for (;;) {
            if (at + 3 > block.size()) {
                ADD_FAILURE() << "a block without its end record";
                break;
            }
            const std::size_t length_byte = static_cast<unsigned char>(block[at + 2]);
            if (length_byte == 0) {
                EXPECT_EQ(u16_le(block, at), 0) << "end record";
                EXPECT_EQ(at + 3, block.size()) << "bytes after the end record";
                break;
            }
            if (length_byte < 2 || at + 3 + length_byte > block.size()) {
                ADD_FAILURE() << "a message record that does not fit its block";
                break;
            }
            EXPECT_EQ(block[at + 2 + length_byte], '\0') << "text terminator";
            entry.entries.push_back({u16_le(block, at), std::string(block.substr(at + 3, length_byte - 1))});
            at += 3 + length_byte;
        }
        catalogue.push_back(entry);
        bytes.remove_prefix(4 + block_length);
    }
    return catalogue;
}

class RoundTrip : public testing::TestWithParam<unsigned> {};

TEST_P(RoundTrip, CatalogueHoldsExactlyTheGeneratedEntries)
{
    const unsigned seed = GetParam();
    SourceGenerator generator(seed);
    // The fourth language fills its block to the last byte; "en" comes twice.
    std::vector<Language> languages = {{"fr", "FR"}, {"En", "EN"}, {"pL", "PL"}, {"DE", "DE"}};
    for (std::size_t i = 0; i < languages.size(); ++i) {
        generator.generate(languages[i], static_cast<int>(20 + seed * 7 % 40), i == 3);
    }
    ASSERT_EQ(languages[3].block_length, largest_block);

    ScratchDirectory scratch;
    std::vector<std::string> arguments;
    std::string expected_output;
    std::vector<const Language*> order;
    for (const Language& language : languages) {
        scratch.write_file("NLS/TANGLOR." + language.code, language.source);
        order.push_back(&language);
    }
    order.push_back(&languages[1]);
    for (const Language* language : order) {
        arguments.push_back(language->argument);
        expected_output +=
            "computed " + language->code + " lang block of " + std::to_string(language->block_length) + " bytes\r\n";
    }

    const ProgramResult result = run_program(KALDRUN_BINARY, arguments, scratch.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, expected_output);

    const std::string catalogue = scratch.read_file("tanglor.lng").value_or("");
    ASSERT_EQ(catalogue.substr(0, 4), "TgK\x1B");
    const std::vector<CatalogueEntry> read_back = read_entries(std::string_view(catalogue).substr(4));
    ASSERT_EQ(read_back.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->code);
        EXPECT_EQ(read_back[i].code, order[i]->code);
        EXPECT_TRUE(read_back[i].entries == order[i]->entries) << "the entries differ";
    }

    // DEFAULT.LNG: the EN entry alone, as the catalogue holds it.
    const std::string default_catalogue = scratch.read_file("DEFAULT.LNG").value_or("");
    const std::vector<CatalogueEntry> default_read_back = read_entries(default_catalogue);
    ASSERT_EQ(default_read_back.size(), 1u);
    EXPECT_EQ(default_read_back[0].code, "EN");
    EXPECT_TRUE(default_read_back[0].entries == languages[1].entries) << "the entries differ";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, testing::Range(1u, 13u));

} // namespace
