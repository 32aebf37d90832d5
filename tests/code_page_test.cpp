// The code page tables, checked byte by byte against glibc's iconv that they
// were made from; UTF-8 decoding and encoding; character descriptions.

#include "codepage/character_names.h"
#include "codepage/code_page.h"
#include "codepage/composition.h"
#include "codepage/transliteration.h"
#include "codepage/utf8.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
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
        {"plain %s \\x41", cp866, "plain %s \\x41"},
        {"\x1B[2J\t\x7F\x07", cp866, "\\x1B[2J\\x09\\x7F\\x07"},  // no control reaches a terminal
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

// UTF-8 of the characters given.
std::string utf8_of(std::initializer_list<char32_t> characters)
{
    std::string text;
    for (const char32_t character : characters) append_utf8(text, character);
    return text;
}

// Real texts as translators' tools write them, decomposed or not.
TEST(Composition, ComposesWhatACodePageHoldsAndLeavesTheRest)
{
    const struct {
        std::string text;
        std::string composed;
    } cases[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"e\xcc\x81t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},                          // e U+0301, as macOS writes é
        {utf8_of({'A', 0x030A, 'n', 'g', 's', 't', 'r', 'o', 'm'}), utf8_of({0x00C5, 'n', 'g', 's', 't', 'r', 'o', 'm'})},
        {utf8_of({0x0438, 0x0306}), utf8_of({0x0439})},                      // Cyrillic и U+0306: й
        {utf8_of({0x03B1, 0x0301}), utf8_of({0x03AC})},                      // Greek α U+0301: ά
        {utf8_of({0x03B9, 0x0308, 0x0301}), utf8_of({0x0390})},              // ΐ, through ϊ
        {utf8_of({0x03CA, 0x0301}), utf8_of({0x0390})},                      // ϊ given composed
        {utf8_of({'z', 0x0307, 'o', 0x0301, 0x0142, 'w'}), utf8_of({0x017C, 0x00F3, 0x0142, 'w'})},  // żółw
        {utf8_of({'c', 0x0327, 'a'}), utf8_of({0x00E7, 'a'})},
        // Characters that NFC replaces by one other: the Greek question
        // mark, oxia for tonos (as polytonic keyboards write), the ohm sign.
        {utf8_of({0x03A4, 0x03B9, 0x037E}), utf8_of({0x03A4, 0x03B9, ';'})},
        {utf8_of({0x03B5, 0x03BB, 0x03BB, 0x03B7, 0x03BD, 0x03B9, 0x03BA, 0x1F71}),
         utf8_of({0x03B5, 0x03BB, 0x03BB, 0x03B7, 0x03BD, 0x03B9, 0x03BA, 0x03AC})},
        {utf8_of({'5', 0x2126}), utf8_of({'5', 0x03A9})},
        {utf8_of({'e', 0x0341}), utf8_of({0x00E9})},
        // NFC makes no one character of a code page of these: left as they are.
        {utf8_of({'e', 0x0301, 0x0301}), utf8_of({'e', 0x0301, 0x0301})},    // é and a second acute
        {utf8_of({'e', 0x0323, 0x0301}), utf8_of({'e', 0x0323, 0x0301})},    // ẹ́ (Vietnamese)
        {utf8_of({'e', 0x0301, 0x0323}), utf8_of({'e', 0x0301, 0x0323})},
        {utf8_of({'u', 0x0308, 0x0301}), utf8_of({'u', 0x0308, 0x0301})},    // ǘ is in no code page
        {utf8_of({'q', 0x0301}), utf8_of({'q', 0x0301})},
        {utf8_of({0x0301, 'e'}), utf8_of({0x0301, 'e'})},                    // a mark with nothing before it
        {utf8_of({0x00E9, 0x0301}), utf8_of({0x00E9, 0x0301})},
        // Invalid UTF-8 stays as it is, and ends the sequence before it.
        {"e\xff\xcc\x81", "e\xff\xcc\x81"},
    };
    for (const auto& c : cases) EXPECT_EQ(composed_for_code_pages(c.text), c.composed) << c.text;
}

// Against python's unicodedata: every character of every code page that
// Unicode decomposes comes back from its NFD; a letter followed by one or
// two marks is composed exactly when NFC makes one character of some code
// page of it. The marks tried are those of the code pages' decompositions,
// which python finds.
TEST(Composition, AgreesWithPythonsNfcOverTheCodePages)
{
    const ScratchDirectory scratch;
    std::set<char32_t> in_code_pages;
    for (const CodePage& code_page : code_pages()) {
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char32_t character = character_of_byte(code_page, static_cast<unsigned char>(byte));
            if (character != undefined_character) in_code_pages.insert(character);
        }
    }
    std::ostringstream listed;
    for (const char32_t character : in_code_pages) listed << std::hex << static_cast<unsigned>(character) << '\n';
    scratch.write_file("characters", listed.str());
    const char script[] = R"(
import sys, unicodedata
def h(text): return " ".join("%X" % ord(c) for c in text)
chars = [int(x, 16) for x in open(sys.argv[1]).read().split()]
nfds = {c: unicodedata.normalize("NFD", chr(c)) for c in chars}
marks = sorted({ord(m) for d in nfds.values() for m in d[1:]})
letters = sorted({ord(d[0]) for d in nfds.values()} | set(range(0x41, 0x5B)) | set(range(0x61, 0x7B)))
for c, d in nfds.items():
    if d != chr(c): print("D", h(chr(c)), "=", h(d))
for s in sorted(set(letters) | set(chars)):
    if unicodedata.combining(chr(s)): continue
    for m in marks:
        print("P", h(chr(s) + chr(m)), "=", h(unicodedata.normalize("NFC", chr(s) + chr(m))))
for s in letters:
    for m in marks:
        for n in marks:
            print("P", h(chr(s) + chr(m) + chr(n)), "=", h(unicodedata.normalize("NFC", chr(s) + chr(m) + chr(n))))
for c in range(0x80, 0x30000):
    if 0xD800 <= c <= 0xDFFF: continue
    d = unicodedata.decomposition(chr(c))
    if not d or d.startswith("<") or len(d.split()) != 1: continue
    t = unicodedata.normalize("NFC", chr(c))
    if len(t) != 1 or t == chr(c): continue
    kept = ord(t) < 0x80 or ord(t) in chars or ord(t) in marks
    print("S", h(chr(c)), "=", h(t if kept else chr(c)))
)";
    const ProgramResult python =
        run_program(KALDRUN_PYTHON3, {"-c", script, (scratch.path() / "characters").string()}, scratch.path());
    ASSERT_EQ(python.exit_status, 0) << python.standard_error;

    std::istringstream lines(python.standard_output);
    std::string line;
    std::size_t decompositions = 0;
    std::size_t sequences = 0;
    std::size_t singletons = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::vector<char32_t> given;
        std::vector<char32_t> nfc;
        std::vector<char32_t>* into = &given;
        for (std::string word; words >> word;) {
            if (word == "=") {
                into = &nfc;
                continue;
            }
            into->push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
        }
        std::string text;
        std::string expected;
        if (kind == "D") {
            // nfc here holds the decomposition, given the character.
            for (const char32_t c : nfc) append_utf8(text, c);
            append_utf8(expected, given.front());
            ++decompositions;
        } else if (kind == "S") {
            // A character that NFC replaces by one other: replaced when that
            // one is ASCII, a code page's or a mark of theirs, else kept.
            append_utf8(text, given.front());
            append_utf8(expected, nfc.front());
            ++singletons;
        } else {
            for (const char32_t c : given) append_utf8(text, c);
            const bool composes = nfc.size() == 1 && in_code_pages.count(nfc.front()) != 0;
            if (composes) append_utf8(expected, nfc.front());
            else expected = text;
            ++sequences;
        }
        EXPECT_EQ(composed_for_code_pages("<" + text + ">"), "<" + expected + ">") << line;
    }
    EXPECT_GT(decompositions, 100u);
    EXPECT_GT(sequences, 1000u);
    EXPECT_GT(singletons, 20u);
}

// The typographic characters and their substitutes; the no-break space as
// the code page has it.
TEST(Transliteration, GivesTheListsSubstitutes)
{
    const CodePage* cp850 = code_page_named("CP850");
    const CodePage* cp852 = code_page_named("CP852");
    const CodePage* cp862 = code_page_named("CP862");
    ASSERT_NE(cp850, nullptr);
    const std::string no_break_space = utf8_of({0x00A0});
    const struct {
        char32_t character;
        const CodePage* code_page;
        std::optional<std::string> substitute;
    } cases[] = {
        {0x2018, cp850, "'"},   {0x2019, cp850, "'"},   {0x201A, cp850, "'"},
        {0x201C, cp850, "\""},  {0x201D, cp850, "\""},  {0x201E, cp852, "\""},
        {0x2026, cp850, "..."}, {0x2013, cp850, "-"},   {0x2014, nullptr, "-"},
        {0x202F, cp850, no_break_space}, {0x2009, cp852, no_break_space}, {0x00A0, nullptr, " "},
        {0x202F, nullptr, " "},
        // Not on the list: a check mark, a guillemet, a letter, the minus sign.
        {0x2713, cp850, std::nullopt}, {0x00AB, cp862, std::nullopt}, {0x0153, cp850, std::nullopt},
        {0x2212, cp850, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(substitute_for(c.character, c.code_page), c.substitute) << std::hex << static_cast<unsigned>(c.character);
    }
    // Every code page that has a no-break space gets it; one without gets a space.
    for (const CodePage& code_page : code_pages()) {
        const bool has_it = byte_of_character(code_page, 0x00A0).has_value();
        EXPECT_EQ(substitute_for(0x202F, &code_page), has_it ? no_break_space : std::string(" "))
            << code_page_name(code_page);
    }
}

} // namespace
