// The code page tables, checked byte by byte against glibc's iconv that they
// were made from; UTF-8 decoding and encoding; character descriptions.

#include "codepage/character_names.h"
#include "codepage/code_page.h"
#include "codepage/utf8.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CodePage& built_in(std::string_view name)
{
    const CodePage* code_page = code_page_named(name);
    EXPECT_NE(code_page, nullptr) << name;
    return code_page != nullptr ? *code_page : code_pages().front();
}

// iconv's conversion of bytes from code_page to UTF-8, run on a file holding them.
ProgramResult iconv_to_utf8(const ScratchDirectory& scratch, const CodePage& code_page, const std::string& bytes)
{
    scratch.write_file("bytes", bytes);
    return run_program(KALDRUN_ICONV, {"-f", code_page_name(code_page), "-t", "UTF-8", "bytes"}, scratch.path());
}

TEST(CodePages, AreTheFifteenBuiltInInAscendingOrder)
{
    std::vector<std::uint16_t> numbers;
    for (const CodePage& code_page : code_pages()) numbers.push_back(code_page.number);
    const std::vector<std::uint16_t> expected = {437, 737, 775, 850, 852, 855, 857, 858,
                                                 860, 861, 862, 863, 865, 866, 869};
    EXPECT_EQ(numbers, expected);
}

// Every byte, the ASCII half too, converts as iconv converts it; each byte
// that a table leaves undefined is one that iconv refuses.
TEST(CodePages, AgreeWithIconvOnEveryByte)
{
    const ScratchDirectory scratch;
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page_name(code_page));
        std::string defined_bytes;
        std::string expected_utf8;
        std::vector<unsigned char> undefined_bytes;
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t character = character_of_byte(code_page, static_cast<unsigned char>(byte));
            if (character == undefined_character) {
                undefined_bytes.push_back(static_cast<unsigned char>(byte));
                continue;
            }
            defined_bytes += static_cast<char>(byte);
            append_utf8(expected_utf8, character);
        }

        const ProgramResult converted = iconv_to_utf8(scratch, code_page, defined_bytes);
        EXPECT_EQ(converted.exit_status, 0) << converted.standard_error;
        EXPECT_EQ(converted.standard_output, expected_utf8);

        for (unsigned char byte : undefined_bytes) {
            const ProgramResult refused = iconv_to_utf8(scratch, code_page, std::string(1, static_cast<char>(byte)));
            EXPECT_NE(refused.exit_status, 0) << "byte " << int(byte) << " gave " << refused.standard_output;
        }
    }
}

TEST(CodePages, ByteOfCharacterReversesCharacterOfByte)
{
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page_name(code_page));
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t character = character_of_byte(code_page, static_cast<unsigned char>(byte));
            if (character == undefined_character) continue;
            EXPECT_EQ(byte_of_character(code_page, character), std::optional<unsigned char>(byte)) << byte;
        }
    }
}

// No character gets a byte that shows another character: searched over the
// whole range that the tables' characters lie in, and beyond.
TEST(CodePages, ByteOfCharacterFindsNoByteOfAnotherCharacter)
{
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page_name(code_page));
        for (char32_t character = 0; character < 0x30000; ++character) {
            const std::optional<unsigned char> byte = byte_of_character(code_page, character);
            if (byte) {
                EXPECT_EQ(character_of_byte(code_page, *byte), character) << int(character);
            }
        }
        EXPECT_EQ(byte_of_character(code_page, undefined_character), std::nullopt);
        EXPECT_EQ(byte_of_character(code_page, 0x110000), std::nullopt);
    }
}

TEST(CodePages, ByteOfCharacterTellsCodePagesApart)
{
    // CP858 is CP850 with the euro sign in place of the dotless i.
    EXPECT_EQ(byte_of_character(built_in("CP850"), U'\u0131'), 0xD5);
    EXPECT_EQ(byte_of_character(built_in("CP850"), U'\u20AC'), std::nullopt);
    EXPECT_EQ(byte_of_character(built_in("CP858"), U'\u20AC'), 0xD5);
    EXPECT_EQ(byte_of_character(built_in("CP858"), U'\u0131'), std::nullopt);
    EXPECT_EQ(byte_of_character(built_in("CP866"), U'\u0416'), 0x86);  // CYRILLIC CAPITAL LETTER ZHE
    EXPECT_EQ(byte_of_character(built_in("CP437"), U'\u0416'), std::nullopt);
}

// A table that is not one of code_pages() is searched as it is.
TEST(CodePages, ByteOfCharacterSearchesATableOfItsOwn)
{
    char32_t upper_half[128];
    for (char32_t& character : upper_half) character = undefined_character;
    upper_half[0x05] = U'\u00E9';
    upper_half[0x7F] = U'\u2026';
    const CodePage own = {999, upper_half};
    EXPECT_EQ(byte_of_character(own, U'\u00E9'), 0x85);
    EXPECT_EQ(byte_of_character(own, U'\u2026'), 0xFF);
    EXPECT_EQ(byte_of_character(own, U'\u00E8'), std::nullopt);
    EXPECT_EQ(byte_of_character(own, undefined_character), std::nullopt);
    EXPECT_EQ(byte_of_character(own, U'A'), 'A');
}

TEST(CodePages, ReadableTextIsUtf8WithUnknownBytesAsHex)
{
    const CodePage* cp866 = code_page_named("CP866");
    const CodePage* cp857 = code_page_named("CP857");
    ASSERT_NE(cp866, nullptr);
    ASSERT_NE(cp857, nullptr);
    const struct {
        std::string_view bytes;
        const CodePage* code_page;
        std::string_view readable;
    } cases[] = {
        {"plain %s\t\\x41", cp866, "plain %s\t\\x41"},
        {"\xA1", cp866, "\xD0\xB1"},                  // Cyrillic be
        {"\xA1", nullptr, "\\xA1"},                   // no code page known
        {"a\xD5" "b\x80", cp857, "a\\xD5b\xC3\x87"},  // CP857 leaves 0xD5 undefined; 0x80 is C cedilla
        {"\xEF\xBB\xBF", nullptr, "\\xEF\\xBB\\xBF"},
    };
    for (const auto& c : cases) {
        const std::string readable = readable_text(c.bytes, c.code_page);
        EXPECT_EQ(readable, c.readable);
        EXPECT_EQ(first_invalid_utf8(readable), readable.size());
    }
}

TEST(CodePages, NamedInAnyCaseAndOnlyAsWritten)
{
    for (const char* name : {"cp850", "CP850", "Cp850", "cP850"}) {
        const CodePage* code_page = code_page_named(name);
        ASSERT_NE(code_page, nullptr) << name;
        EXPECT_EQ(code_page->number, 850) << name;
    }
    for (const CodePage& code_page : code_pages()) {
        EXPECT_EQ(code_page_named(code_page_name(code_page)), &code_page) << code_page_name(code_page);
    }
    for (const char* name : {"CP851", "850", "CP", "CP8500", "", "CP085", "CP0850", "CP 850", "CP850 ", "xCP850",
                             "CP85", "CP+850", "IBM850"}) {
        EXPECT_EQ(code_page_named(name), nullptr) << '"' << name << '"';
    }
}

struct DecodeCase {
    const char* bytes;
    char32_t character;  // when valid
    std::size_t length;  // 0: invalid
};

TEST(Utf8, DecodesValidAndRefusesInvalidSequences)
{
    const DecodeCase cases[] = {
        {"A", U'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xC3\xA9", 0xE9, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xE2\x80\xA6", 0x2026, 3},
        {"\xED\x9F\xBF", 0xD7FF, 3},
        {"\xEE\x80\x80", 0xE000, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xC3\xA9tail", 0xE9, 2},  // what follows is not taken
        // Overlong forms.
        {"\xC0\x80", 0, 0},
        {"\xC1\xBF", 0, 0},
        {"\xE0\x80\x80", 0, 0},
        {"\xE0\x9F\xBF", 0, 0},
        {"\xF0\x80\x80\x80", 0, 0},
        {"\xF0\x8F\xBF\xBF", 0, 0},
        // Surrogates.
        {"\xED\xA0\x80", 0, 0},
        {"\xED\xBF\xBF", 0, 0},
        // Above U+10FFFF.
        {"\xF4\x90\x80\x80", 0, 0},
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xF7\xBF\xBF\xBF", 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        // Cut short.
        {"\xC3", 0, 0},
        {"\xE2\x80", 0, 0},
        {"\xF0\x9F\x98", 0, 0},
        // A continuation byte alone, or missing.
        {"\x80", 0, 0},
        {"\xBF\x80", 0, 0},
        {"\xC3" "A", 0, 0},
        {"\xE2\x28\xA1", 0, 0},
        {"\xE2\x80\x41", 0, 0},
        {"\xF0\x9F\x98" "A", 0, 0},
        {"\xC3\xC3\xA9", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        const std::string_view bytes = c.bytes;
        const Utf8Character decoded = decode_utf8(bytes, 0);
        std::string shown;
        for (unsigned char byte : bytes) shown += " " + std::to_string(byte);
        EXPECT_EQ(decoded.length, c.length) << "bytes" << shown;
        if (c.length != 0) {
            EXPECT_EQ(decoded.character, c.character) << "bytes" << shown;
        }
    }
}

TEST(Utf8, DecodesAtAnOffsetAndStopsAtTheEndOfTheView)
{
    const std::string text = "x\xE2\x80\xA6y";
    const Utf8Character ellipsis = decode_utf8(text, 1);
    EXPECT_EQ(ellipsis.character, 0x2026u);
    EXPECT_EQ(ellipsis.length, 3u);
    EXPECT_EQ(decode_utf8(text, 4).character, U'y');
    // The bytes that complete the character lie beyond the view: not read.
    EXPECT_EQ(decode_utf8(std::string_view(text).substr(0, 3), 1).length, 0u);
    EXPECT_EQ(decode_utf8(std::string_view(text).substr(0, 2), 1).length, 0u);
}

TEST(Utf8, FirstInvalidIsTheOffsetOfTheFirstBadCharacter)
{
    const struct {
        std::string_view text;
        std::size_t offset;
    } cases[] = {
        {"", 0},
        {"plain", 5},
        {"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", 14},
        {"ab\x80", 2},
        {"\xC3\xA9\xC0\x80", 2},
        {"abc\xE2\x80", 3},
        {"\xED\xA0\x80" "abc", 0},
        {"a\xF4\x90\x80\x80", 1},
        {"\xE2\x80\xA6\xA6", 3},
        {std::string_view("a\0b\xFF", 4), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(first_invalid_utf8(c.text), c.offset) << c.text;
}

// Every code point but the surrogates encodes in its shortest form, which
// decodes back to it.
TEST(Utf8, EncodesEveryCodePointAndDecodesItBack)
{
    std::string out;
    for (char32_t character = 0; character <= 0x10FFFF; ++character) {
        if (character >= 0xD800 && character <= 0xDFFF) continue;
        out.clear();
        append_utf8(out, character);
        const std::size_t shortest = character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
        ASSERT_EQ(out.size(), shortest) << int(character);
        const Utf8Character decoded = decode_utf8(out, 0);
        ASSERT_EQ(decoded.character, character) << int(character);
        ASSERT_EQ(decoded.length, shortest) << int(character);
    }
}

TEST(Utf8, AppendsAfterWhatIsThere)
{
    std::string out = "caf";
    append_utf8(out, 0xE9);
    append_utf8(out, 0x1F600);
    EXPECT_EQ(out, "caf\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(CharacterNames, DescribeWithTheNameWhenTheTableHasIt)
{
    const struct {
        char32_t character;
        const char* description;
    } cases[] = {
        {0x2026, "U+2026 HORIZONTAL ELLIPSIS"},
        {0x00E9, "U+00E9 LATIN SMALL LETTER E WITH ACUTE"},
        {0x0020, "U+0020 SPACE"},
        {0x007E, "U+007E TILDE"},
        {0x00A0, "U+00A0 NO-BREAK SPACE"},
        {0x052F, "U+052F CYRILLIC SMALL LETTER EL WITH DESCENDER"},
        {0x05D0, "U+05D0 HEBREW LETTER ALEF"},
        {0x1E9E, "U+1E9E LATIN CAPITAL LETTER SHARP S"},
        {0x20AC, "U+20AC EURO SIGN"},
        {0x2BFF, "U+2BFF HELLSCHREIBER PAUSE SYMBOL"},
        {0xFB4F, "U+FB4F HEBREW LIGATURE ALEF LAMED"},
        {0xFE0F, "U+FE0F VARIATION SELECTOR-16"},
        {0xFEFF, "U+FEFF ZERO WIDTH NO-BREAK SPACE"},
        {0xFFFD, "U+FFFD REPLACEMENT CHARACTER"},
        {0x1F600, "U+1F600 GRINNING FACE"},
        {0x1F9FF, "U+1F9FF NAZAR AMULET"},
        // Controls have no name; nor have characters outside the table, or
        // unassigned inside its blocks.
        {0x0000, "U+0000"},
        {0x0009, "U+0009"},
        {0x007F, "U+007F"},
        {0x0085, "U+0085"},
        {0x0378, "U+0378"},
        {0x0531, "U+0531"},
        {0x4E00, "U+4E00"},
        {0x1F650, "U+1F650"},
        {0x1FA00, "U+1FA00"},
        {0x10FFFF, "U+10FFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_character(c.character), c.description);
}

TEST(CharacterNames, NameEveryCharacterOfEveryCodePage)
{
    for (const CodePage& code_page : code_pages()) {
        for (int byte = 0x20; byte < 256; ++byte) {
            const char32_t character = character_of_byte(code_page, static_cast<unsigned char>(byte));
            if (character == undefined_character || character == 0x7F) continue;
            const std::string description = describe_character(character);
            EXPECT_GT(description.size(), std::string("U+XXXX ").size())
                << code_page_name(code_page) << " byte " << byte << ": " << description;
        }
    }
}

} // namespace
