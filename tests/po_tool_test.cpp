// kaldrun-po's rules, called directly: the code page declaration,
// identifiers as PO contexts write them, the conversions, and the merge of a
// PO file with its source.

#include "catalogue/catalogue_text.h"
#include "check/id_ranges.h"
#include "codepage/code_page.h"
#include "codepage/utf8.h"
#include "po_tool/language_source.h"
#include "po_tool/merge_base.h"
#include "po_tool/po_merge.h"
#include "po_tool/po_messages.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CharsetDeclaration, IsACommentNamingTheCodePage)
{
    struct Case {
        const char* comment;  // the bytes after '#'
        const char* name;     // nullptr: no declaration
    };
    const Case cases[] = {
        {" charset: CP850", "CP850"},
        {"charset:CP852", "CP852"},
        {"  CharSet  :  cp866  ", "cp866"},
        {"\tCHARSET:\tCP437", "CP437"},
        {" charset: CP1252", "CP1252"},  // a declaration, of a code page that is not built in
        {" charset:", ""},
        {" Character set: CP850", nullptr},
        {" charset CP850", nullptr},
        {" charsets: CP850", nullptr},
        {" the charset: CP850", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(is_charset_declaration(c.comment, name), c.name != nullptr) << c.comment;
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name) << c.comment;
        }
    }
}

// Nothing a PO file, a merge base or a source holds reaches the terminal
// as something that acts on it: control bytes and bytes of no UTF-8
// character as \xNN, C1 controls and direction marks as \uNNNN; the
// rest of the UTF-8 as it is.
TEST(MessageTexts, QuoteNothingThatActsOnATerminal)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {po_not_utf8_text("\x1B]0;pwned\x07", "po/fr.po"), "the PO file is in \\x1B]0;pwned\\x07, not UTF-8"},
        {merge_base_of_other_language_text("\xFF\xFE", "FR", "po/fr.base"), "is the record of \\xFF\\xFE, not of FR"},
        {conflict_text("1.0", "NLS/TANGLOR.FR", std::string("d\xC3\xA9j\xC3\xA0"), "po/fr.po",
                       "TANGLOR \xC2\x9B" "2J \xE2\x80\xAE evil\t\"x\"", false, true),
         "po/fr.po has \"TANGLOR \\u009B2J \\u202E evil\\t\\\"x\\\"\""},
        // Letters stay letters.
        {conflict_text("1.0", "NLS/TANGLOR.FR", std::string("d\xC3\xA9j\xC3\xA0"), "po/fr.po", "x", false, true),
         "NLS/TANGLOR.FR has \"d\xC3\xA9j\xC3\xA0\""},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.text.find(c.shown), std::string::npos) << c.text;
        for (const char byte : c.text) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20) << c.text;
        EXPECT_EQ(first_invalid_utf8(c.text), c.text.size()) << c.text;
    }
}

TEST(MessageIdText, IsMajorDotMinorOfTheTwoBytes)
{
    EXPECT_EQ(message_id_text(0x0000).view(), "0.0");
    EXPECT_EQ(message_id_text(0x0C22).view(), "12.34");
    EXPECT_EQ(message_id_text(0xFFFF).view(), "255.255");
    for (unsigned id = 0; id < 65536; id += 257) {
        EXPECT_EQ(parse_message_id_text(message_id_text(static_cast<std::uint16_t>(id)).view()), id);
    }
    for (const char* text : {"256.0", "0.256", "1", "1.", ".1", "a.b", "1.2.3", "0001.1", " 1.1", "1.1 ", "", "1:1",
                             "-1.1", "+1.1"}) {
        EXPECT_EQ(parse_message_id_text(text), std::nullopt) << text;
    }
    EXPECT_EQ(parse_message_id_text("012.034"), 0x0C22);
}

TEST(TextConversion, ThroughTheCodePageBothWays)
{
    const CodePage* cp850 = code_page_named("CP850");
    ASSERT_NE(cp850, nullptr);
    std::string utf8;
    EXPECT_EQ(source_bytes_to_utf8("Termin\x82.", cp850, utf8), std::nullopt);
    EXPECT_EQ(utf8, "Termin\xc3\xa9.");
    std::string bytes;
    const SourceConversion conversion = utf8_to_source_bytes(utf8, cp850, false, bytes);
    EXPECT_TRUE(conversion.missing.empty());
    EXPECT_TRUE(conversion.substituted.empty());
    EXPECT_EQ(bytes, "Termin\x82.");

    // Without a code page, ASCII alone passes; the first byte that needs one is told.
    std::string out;
    EXPECT_EQ(source_bytes_to_utf8("ab\x82\x83", nullptr, out), std::optional<std::size_t>(2));

    // An undefined byte of CP857 converts to nothing.
    const CodePage* cp857 = code_page_named("CP857");
    ASSERT_NE(cp857, nullptr);
    out.clear();
    EXPECT_EQ(source_bytes_to_utf8("x\xd5", cp857, out), std::optional<std::size_t>(1));
}

// Every character a code page lacks, each once in the order of its first
// appearance; decomposed letters composed first; with transliterate, the
// substitutes written and named, and what has none still missing.
TEST(TextConversion, TellsEveryMissingCharacterAndTransliterates)
{
    const CodePage* cp850 = code_page_named("CP850");
    const CodePage* cp866 = code_page_named("CP866");
    ASSERT_NE(cp850, nullptr);
    ASSERT_NE(cp866, nullptr);
    using Characters = std::vector<char32_t>;
    const struct {
        const char* text;
        const CodePage* code_page;
        bool transliterate;
        Characters missing;
        Characters substituted;
        const char* bytes;  // when nothing is missing
    } cases[] = {
        // l’essai “ok”… l’été
        {"l\u2019essai \u201cok\u201d\u2026 l\u2019\u00e9t\u00e9", cp850, false, {0x2019, 0x201C, 0x201D, 0x2026}, {}, nullptr},
        {"l\u2019essai \u201cok\u201d\u2026 l\u2019\u00e9t\u00e9", cp850, true, {}, {0x2019, 0x201C, 0x201D, 0x2026},
         "l'essai \"ok\"... l'\x82t\x82"},
        // A character without a substitute stays missing; the others are still written.
        {"\u2713 \u2014 \u2713", cp850, true, {0x2713}, {0x2014}, nullptr},
        {"\u2713 \u2014 \u2713", cp850, false, {0x2713, 0x2014}, {}, nullptr},
        // The narrow no-break space: CP850's no-break space (0xFF); without a code page, a space.
        {"Fichier\u202f:", cp850, true, {}, {0x202F}, "Fichier\xff:"},
        {"Fichier\u202f:", nullptr, true, {}, {0x202F}, "Fichier :"},
        {"\u00e9\u2019", nullptr, true, {0xE9}, {0x2019}, nullptr},
        // Decomposed: e U+0301 is CP850's é; Cyrillic и U+0306 is CP866's й.
        {"e\u0301t\u00e9", cp850, false, {}, {}, "\x82t\x82"},
        {"\u0438\u0306", cp866, false, {}, {}, "\xa9"},
        // q U+0301 composes to nothing: the mark is missing.
        {"q\u0301", cp850, true, {0x0301}, {}, nullptr},
    };
    for (const auto& c : cases) {
        std::string bytes;
        const SourceConversion conversion = utf8_to_source_bytes(c.text, c.code_page, c.transliterate, bytes);
        EXPECT_EQ(conversion.missing, c.missing) << c.text;
        EXPECT_EQ(conversion.substituted, c.substituted) << c.text;
        if (c.bytes != nullptr) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(CommentConversion, KeepsWhatItCannotConvertVisible)
{
    const CodePage* cp850 = code_page_named("CP850");
    const CodePage* cp852 = code_page_named("CP852");
    // é is 0x82 in both; ¥ (CP850 0xBE) is not in CP852.
    EXPECT_EQ(converted_comment(" g\x82n\x82ral \xbe", cp850, cp852), " g\x82n\x82ral ?");
    EXPECT_EQ(converted_comment(" \xbe", nullptr, cp852), " \xbe");
}

} // namespace

// Which side of a message export and import keep, against the merge base:
// an edit made on one side wins over the other side's old text, and edits
// on both sides that differ are a conflict, never a silent choice.
TEST(MergeMessage, KeepsTheSideThatWasEdited)
{
    const auto base_of = [](std::optional<std::string> source, std::string po, bool fuzzy) {
        return std::optional<MergeBaseEntry>(MergeBaseEntry{source_text_digest(source), po_text_digest(po, fuzzy)});
    };
    const std::optional<MergeBaseEntry> none;
    struct Case {
        const char* what;
        std::optional<std::string> source;
        PoTranslation po;
        std::optional<MergeBaseEntry> base;
        MergeOutcome outcome;
    };
    const std::optional<std::string> no_text;
    const Case cases[] = {
        {"same text", "Fini.", {"Fini.", false}, base_of("Termin\xc3\xa9.", "Termin\xc3\xa9.", false), MergeOutcome::agreed},
        {"neither has one", no_text, {"", false}, none, MergeOutcome::agreed},
        {"source edited", "Fini.", {"Termin\xc3\xa9.", false}, base_of("Termin\xc3\xa9.", "Termin\xc3\xa9.", false),
         MergeOutcome::keep_source},
        {"source dropped it", no_text, {"Fini.", false}, base_of("Fini.", "Fini.", false), MergeOutcome::keep_source},
        {"PO edited", "Fini.", {"Termin\xc3\xa9 !", false}, base_of("Fini.", "Fini.", false), MergeOutcome::take_po},
        {"PO marked it fuzzy", "Fini.", {"Fini.", true}, base_of("Fini.", "Fini.", false), MergeOutcome::take_po},
        {"PO emptied it", "Fini.", {"", false}, base_of("Fini.", "Fini.", false), MergeOutcome::take_po},
        {"fuzzy unmarked", no_text, {"Fini.", false}, base_of(no_text, "Fini.", true), MergeOutcome::take_po},
        {"both, differently", "Fini.", {"Termin\xc3\xa9 !", false}, base_of("Termin\xc3\xa9.", "Termin\xc3\xa9.", false),
         MergeOutcome::conflict},
        {"source dropped, PO edited", no_text, {"Termin\xc3\xa9 !", false},
         base_of("Termin\xc3\xa9.", "Termin\xc3\xa9.", false), MergeOutcome::conflict},
        {"PO's fuzzy text edited, source edited", "Fini.", {"Achev\xc3\xa9.", true},
         base_of("Termin\xc3\xa9.", "Termin\xc3\xa9.", true), MergeOutcome::conflict},
        {"both, alike but fuzzy", "Fini.", {"Fini.", true}, base_of("A.", "A.", false), MergeOutcome::take_po},
        {"unchanged, disagreeing", "Fini.", {"", false}, base_of("Fini.", "", false), MergeOutcome::unchanged},
        {"no base, texts differ", "Fini.", {"Termin\xc3\xa9.", false}, none, MergeOutcome::conflict},
        {"no base, fuzzy text differs", "Fini.", {"Termin\xc3\xa9.", true}, none, MergeOutcome::conflict},
        {"no base, no source text", no_text, {"Fini.", false}, none, MergeOutcome::take_po},
        {"no base, untranslated", "Fini.", {"", false}, none, MergeOutcome::take_po},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge_message(c.source, c.po, c.base), c.outcome) << c.what;
    }
}

TEST(IdRanges, FollowEnglishOrderWithinAMajorNumber)
{
    const std::vector<std::uint16_t> order = {0x0100, 0x0101, 0x0103, 0x0109, 0x0201, 0x0202, 0x0300, 0x0105};
    EXPECT_EQ(id_ranges({}, order), "");
    EXPECT_EQ(id_ranges({0x0101}, order), "1.1");
    // 1.3 and 1.9 follow each other in English, whatever lies between.
    EXPECT_EQ(id_ranges({0x0101, 0x0103, 0x0109, 0x0201}, order), "1.1-1.9, 2.1");
    EXPECT_EQ(id_ranges({0x0300, 0x0105, 0x0202}, order), "2.2, 3.0, 1.5");
    EXPECT_EQ(id_ranges({0x0100, 0x0103}, order), "1.0, 1.3");
}

TEST(MergeBaseFile, ReadsBackWhatIsWrittenAndRefusesAnythingElse)
{
    ScratchDirectory scratch;
    const LanguageCode fr = *LanguageCode::from_argument("FR");
    const std::vector<std::uint16_t> ids = {0x0102, 0x0200, 0x0300};
    MergeBase older;
    older.by_id[0x0102] = {source_text_digest(std::string("Fini.")), po_text_digest("Fini.", false)};
    older.generation = generation_name(older, ids);
    MergeBase newer;
    newer.by_id[0x0102] = {source_text_digest(std::string("Fini.")), po_text_digest("Fini !", true)};
    newer.by_id[0x0200] = {0, po_text_digest("x", false)};
    newer.generation = generation_name(newer, ids);
    ASSERT_NE(older.generation, newer.generation);

    const auto round_trip = [&](const MergeBase& base, const std::vector<MergeBaseGeneration>& earlier) {
        scratch.write_file("fr.base", merge_base_bytes(base, earlier, fr, "po/fr.po", "NLS/TANGLOR.FR", ids));
        return read_merge_base((scratch.path() / "fr.base").string(), fr);
    };
    const MergeBaseResult first = round_trip(older, {});
    ASSERT_EQ(first.outcome, MergeBaseRead::done);
    const MergeBaseResult both = round_trip(newer, first.generations);
    ASSERT_EQ(both.outcome, MergeBaseRead::done);
    ASSERT_EQ(both.generations.size(), 2u);
    // The newest comes first; each is found by its name.
    for (const auto& [name, expected] : {std::pair<std::optional<std::string>, const MergeBase*>{std::nullopt, &newer},
                                         {newer.generation, &newer},
                                         {older.generation, &older}}) {
        const std::optional<MergeBase> found = merge_base_generation(both, name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->generation, expected->generation);
        for (const std::uint16_t id : {0x0102, 0x0200, 0x0300, 0x0101}) {
            EXPECT_EQ(found->by_id[id].source, expected->by_id[id].source) << id;
            EXPECT_EQ(found->by_id[id].po, expected->by_id[id].po) << id;
        }
    }
    EXPECT_FALSE(merge_base_generation(both, std::string("0123456789abcdef")));

    // Only the newest few generations are kept.
    MergeBaseResult kept = both;
    for (unsigned round = 0; round < kept_generations + 3; ++round) {
        MergeBase next;
        next.by_id[0x0300] = {source_text_digest(std::to_string(round)), 0};
        next.generation = generation_name(next, ids);
        kept = round_trip(next, kept.generations);
        ASSERT_EQ(kept.outcome, MergeBaseRead::done);
    }
    EXPECT_EQ(kept.generations.size(), kept_generations);

    EXPECT_EQ(read_merge_base((scratch.path() / "fr.base").string(), *LanguageCode::from_argument("PL")).outcome,
              MergeBaseRead::other_language);
    EXPECT_EQ(read_merge_base((scratch.path() / "none.base").string(), fr).outcome, MergeBaseRead::missing);
    EXPECT_EQ(read_merge_base(scratch.path().string(), fr).outcome, MergeBaseRead::unreadable);

    const std::string heading = "kaldrun-po merge base 1 FR\ngeneration 0123456789abcdef\n";
    const struct {
        std::string bytes;
        std::uint64_t line;
    } malformed[] = {
        {"", 0},  // 0: no "end" line
        {"# only a comment\n", 0},
        {"kaldrun-po merge base 2 FR\n", 1},
        {"kaldrun-po merge base 1 FR\n1.2 - -\nend\n", 2},
        {"kaldrun-po merge base 1 FR\ngeneration 0000000000000000\nend\n", 2},
        {heading + "1.2 0123456789abcdef\nend\n", 3},
        {heading + "1.2 0123456789abcdeg -\nend\n", 3},
        {heading + "1.2 0123456789ABCDEF -\nend\n", 3},
        {heading + "1.2 0000000000000000 -\nend\n", 3},
        {heading + "1.256 - -\nend\n", 3},
        {heading + "1.2 - - \nend\n", 3},
        {heading + "\n# note\n1.2 - -x\nend\n", 5},
        {heading + "1.2 - -\n", 0},  // cut short
        {heading + "1.2 - -\nend\n1.3 - -\n", 5},
    };
    for (const auto& c : malformed) {
        scratch.write_file("bad.base", c.bytes);
        const MergeBaseResult bad = read_merge_base((scratch.path() / "bad.base").string(), fr);
        EXPECT_EQ(bad.outcome, MergeBaseRead::malformed) << c.bytes;
        EXPECT_EQ(bad.bad_line, c.line) << c.bytes;
    }
}

TEST(MergeBasePath, BesideThePoFile)
{
    EXPECT_EQ(merge_base_path("po/fr.po"), "po/fr.base");
    EXPECT_EQ(merge_base_path("fr_CA.po"), "fr_CA.base");
    EXPECT_EQ(merge_base_path("po/translation"), "po/translation.base");
    EXPECT_EQ(merge_base_path("po.d/.po"), "po.d/.po.base");
}
