// Comparing a language with the reference: which findings, in which order,
// with which words; and the counts and lists that the reports show.

#include "check/finding_text.h"
#include "check/language_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Closes the temporary file that finding_lines writes into when the file leaves scope.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The findings as the lines write_finding_line writes.
std::string finding_lines(const std::vector<Finding>& findings)
{
    // Every finding is written with no code page into one temporary file, and the file is read
    // back after a rewind. One string comparison then checks the findings' count, order and
    // wording together.
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    for (const Finding& finding : findings) write_finding_line(file.get(), finding, nullptr);
    std::string text;
    std::rewind(file.get());
    for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);
    return text;
}

// Five entries, with 0x0101 given again at position 14. The reference keeps only the first of
// them, at position 3, so the later text is never compared.
const std::vector<CheckedMessage> english = {
    {0x0100, "File not found", 2},
    {0x0101, "Usage: %s [-v] FILE", 3},
    {0x0205, "%s: %u bytes", 12},
    {0x0300, "Abort", 13},
    {0x0101, "a repeat that is not used: %d", 14},
};

// The reference is placed by line, so findings name its positions as "NLS/TANGLOR.EN:12". A
// reference placed by offset is named as "(tanglor.lng, offset 41)" instead.
Reference english_reference() { return make_reference("EN", "NLS/TANGLOR.EN", PlaceKind::line, english); }

TEST(MakeReference, KeepsFirstOfEachIdentifierInAscendingOrder)
{
    const Reference reference = english_reference();
    // Five entries with one repeated identifier leave four: 0x0100, 0x0101, 0x0205 and 0x0300.
    ASSERT_EQ(reference.messages.size(), 4u);
    EXPECT_EQ(reference.messages[1].id, 0x0101);
    EXPECT_EQ(reference.messages[1].text, "Usage: %s [-v] FILE");
    // Position 3 rather than 14 shows that the first entry wins, not the last.
    EXPECT_EQ(reference.messages[1].position, 3u);
    EXPECT_EQ(reference.messages[3].id, 0x0300);
}

TEST(CheckLanguage, ReportsEveryKindInPositionOrderThenMissing)
{
    const Reference reference = english_reference();
    // The entries are not in position order, yet the findings below come out sorted by position
    // (9, 10, 11, 12, 15), with the missing message last.
    const std::vector<CheckedMessage> french = {
        {0x0205, "%u octets dans %s", 9},
        {0x0900, "En plus", 10},
        {0x0101, "Usage : %s [-v] FICHIER", 4},
        {0x0101, "Usage : %s", 11},
        {0x0101, "Usage : %n", 12},  // a repeat: its own faults only, no comparison
        {0x0100, "Introuvable à 100%", 15},
    };
    // messages counts all six entries, repeats included. translated counts the three distinct
    // identifiers that the reference also has (0x0205, 0x0101, 0x0100), leaving out 0x0900 and the
    // two repeats.
    const LanguageCheck check = check_language(french, "NLS/TANGLOR.FR", "FR", PlaceKind::line, &reference, false);
    EXPECT_EQ(check.messages, 6u);
    EXPECT_EQ(check.translated, 3u);
    EXPECT_EQ(check.reference_size, 4u);
    EXPECT_EQ(check.missing, std::vector<std::uint16_t>{0x0300});
    EXPECT_EQ(check.repeated, std::vector<std::uint16_t>{0x0101});
    EXPECT_EQ(check.only_here, std::vector<std::uint16_t>{0x0900});
    // Byte positions count from 1: in "Usage : %n" the '%' is byte 9. In "Introuvable à 100%" the
    // à takes two UTF-8 bytes, which puts the '%' at byte 19. The repeat count is the occurrence
    // reached so far: twice at 11, 3 times at 12. "%u %s" against EN's "%s %u" is an error even
    // though the set of conversions is the same. The missing 0x0300 is placed at the reference's
    // own file and line, as a warning.
    EXPECT_EQ(finding_lines(check.findings),
              "NLS/TANGLOR.FR:9: error: 2.5: conversions %u %s here, %s %u in EN (NLS/TANGLOR.EN:12)\n"
              "NLS/TANGLOR.FR:10: warning: 9.0: not in EN (NLS/TANGLOR.EN); remove it, or add it to EN first\n"
              "NLS/TANGLOR.FR:11: warning: 1.1: given twice, first at line 4; only the first is used, remove this one\n"
              "NLS/TANGLOR.FR:12: warning: 1.1: given 3 times, first at line 4; only the first is used, remove this one\n"
              "NLS/TANGLOR.FR:12: error: 1.1: %n at byte 9 makes printf write through its argument; remove it\n"
              "NLS/TANGLOR.FR:15: error: 1.0: \"%\" at byte 19 starts no conversion; write %% for a percent sign\n"
              "NLS/TANGLOR.EN:13: warning: 3.0: missing from FR; add a translation of this message there\n");
    ASSERT_FALSE(check.findings.empty());
    EXPECT_EQ(check.findings[0].check, CheckName::conversions);
    EXPECT_EQ(check.findings[0].id, std::optional<std::uint16_t>(0x0205));
    EXPECT_EQ(check.findings.back().place, PlaceKind::line);
    // Three translated of a reference of four: 3 / 4 gives 75.0.
    EXPECT_EQ(translated_percent(check), std::optional<double>(75.0));
}

TEST(CheckLanguage, ShowsNoneForATextWithoutConversions)
{
    const Reference reference = english_reference();
    const std::vector<CheckedMessage> german = {{0x0205, "Fertig", 7}};
    // This call passes no language name, unlike the six-argument form above. Only 0x0205 is given,
    // and "Fertig" has no conversion, which the finding shows as "none". The other three reference
    // messages are missing, 0x0100 first among them.
    const LanguageCheck check = check_language(german, "NLS/TANGLOR.DE", PlaceKind::line, &reference, false);
    ASSERT_FALSE(check.findings.empty());
    EXPECT_EQ(check.findings[0].message, "2.5: conversions none here, %s %u in EN (NLS/TANGLOR.EN:12)");
    // Without a name, the missing findings name the language by its path.
    EXPECT_EQ(check.findings[1].message, "1.0: missing from NLS/TANGLOR.DE; add a translation of this message there");
}

TEST(CheckLanguage, ReferenceItselfGetsWarningsAndNothingMissing)
{
    // "50% at" puts a '%' at byte 3, followed by a space and 'a'. "%s%n and %hn" holds two
    // pointer-writing conversions, at bytes 3 and 10.
    const std::vector<CheckedMessage> messages = {
        {0x0100, "50% at", 1}, {0x0101, "%s%n and %hn", 2}, {0x0100, "x", 3}, {0x0102, "Copy %2$s to %1$s", 4}};
    const Reference reference = make_reference("EN", "NLS/TANGLOR.EN", PlaceKind::line, messages);
    // With the last argument true the language is checked as the reference itself. Its faults
    // become warnings, and the %n finding tells the reader to keep the conversion in place rather
    // than remove it.
    const LanguageCheck check = check_language(messages, "NLS/TANGLOR.EN", PlaceKind::line, &reference, true);
    // EN's %n is said once for the message, however many it holds.
    EXPECT_EQ(finding_lines(check.findings),
              "NLS/TANGLOR.EN:1: warning: 1.0: \"% a\" at byte 3 starts no conversion; write %% for a percent sign\n"
              "NLS/TANGLOR.EN:2: warning: 1.1: %n at byte 3, %hn at byte 10 make printf write through a pointer "
              "argument, a risk to the program's memory that only the program can remove; translations keep it in "
              "its place among the conversions\n"
              "NLS/TANGLOR.EN:3: warning: 1.0: given twice, first at line 1; only the first is used, remove this one\n"
              "NLS/TANGLOR.EN:4: warning: 1.2: %2$s %1$s are positional arguments, which the DOS C library does not "
              "have (printf starts no conversion there); write the conversions without their \"N$\", in the order "
              "the program passes its arguments\n");
    // Comparing a language with itself leaves nothing missing or found only here, and all three
    // distinct identifiers count as translated, giving 100.0.
    EXPECT_TRUE(check.missing.empty());
    EXPECT_TRUE(check.only_here.empty());
    EXPECT_EQ(translated_percent(check), std::optional<double>(100.0));
}

TEST(CheckLanguage, WithoutReferenceChecksOnlyTheLanguage)
{
    // The repeat at position 5 still has its own text checked, so its %n is an error while the
    // duplicate itself is only a warning; both findings stand at position 5, with the warning
    // first.
    const std::vector<CheckedMessage> messages = {{0x0100, "%y", 1}, {0x0100, "%n", 5}};
    const LanguageCheck check = check_language(messages, "NLS/TANGLOR.FR", PlaceKind::line, nullptr, false);
    EXPECT_EQ(finding_lines(check.findings),
              "NLS/TANGLOR.FR:1: error: 1.0: \"%y\" at byte 1 starts no conversion; write %% for a percent sign\n"
              "NLS/TANGLOR.FR:5: warning: 1.0: given twice, first at line 1; only the first is used, remove this one\n"
              "NLS/TANGLOR.FR:5: error: 1.0: %n at byte 1 makes printf write through its argument; remove it\n");
    // Without a reference there is nothing to count against, so the percentage is absent rather
    // than 0.0.
    EXPECT_EQ(check.reference_size, 0u);
    EXPECT_EQ(translated_percent(check), std::nullopt);
}

// Each case is a single message: the test builds a one-message reference and a one-message
// translation, both of identifier 0x0100.
struct DialectCase {
    const char* english;      // message 1.0 of EN, at line 1
    const char* translation;  // message 1.0 of FR, at line 2
    const char* expected;     // FR's findings
};

// Positional arguments, %n and a space after '%': what a translation is
// told, against its English text.
TEST(CheckLanguage, PrintfDialectOfTranslations)
{
    // Each expected string lists every finding for the one translated message, in order, or is
    // empty when there is none.
    const DialectCase cases[] = {
        // One finding for all of a message's positional arguments, none for
        // the '%'s they break or the conversions they leave out.
        {"%u files copied to %s", "%2$s re\x87oit %1$u fichiers",
         "NLS/TANGLOR.FR:2: error: 1.0: %2$s %1$u are positional arguments, which the DOS C library does not have "
         "(printf starts no conversion there); keep EN's order of conversions, %u %s, and reword the text around "
         "them\n"},
        {"Cannot open %s", "Impossible d'ouvrir %1$s",
         "NLS/TANGLOR.FR:2: error: 1.0: %1$s is a positional argument, which the DOS C library does not have "
         "(printf starts no conversion there); keep EN's order of conversions, %s, and reword the text around "
         "them\n"},
        {"Done", "Fini %1$s",
         "NLS/TANGLOR.FR:2: error: 1.0: %1$s is a positional argument, which the DOS C library does not have "
         "(printf starts no conversion there); EN's message has no conversion: write the text without them\n"},
        // A '%' that is no positional argument is still its own finding.
        {"%s at 50%%", "%1$s \x85 50%",
         "NLS/TANGLOR.FR:2: error: 1.0: %1$s is a positional argument, which the DOS C library does not have "
         "(printf starts no conversion there); keep EN's order of conversions, %s, and reword the text around "
         "them\n"
         "NLS/TANGLOR.FR:2: error: 1.0: \"%\" at byte 10 starts no conversion; write %% for a percent sign\n"},
        // EN's %n kept in its place is right; moved or dropped, the
        // comparison says so; added, it is an error of its own too.
        {"%s%n: done", "%s%n : fait", ""},
        {"Copied %u files%n", "%nCopi\x82 %u fichiers",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions %n %u here, %u %n in EN (NLS/TANGLOR.EN:1)\n"},
        {"Copied %u files%n", "Copi\x82 %u fichiers",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions %u here, %u %n in EN (NLS/TANGLOR.EN:1)\n"},
        {"Done", "Fini%n",
         "NLS/TANGLOR.FR:2: error: 1.0: %n at byte 5 makes printf write through its argument; remove it\n"
         "NLS/TANGLOR.FR:2: error: 1.0: conversions %n here, none in EN (NLS/TANGLOR.EN:1)\n"},
        // A space after '%' that EN does not write alike: most likely a
        // percent sign, and the finding says what the conversion reads.
        {"100%% done", "100 % fait",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions % f here, none in EN (NLS/TANGLOR.EN:1); \"% f\" reads a "
         "number: write %% for a percent sign\n"},
        {"% d items", "% d \x82l\x82ments de % s",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions % d % s here, % d in EN (NLS/TANGLOR.EN:1); \"% s\" reads a "
         "string: write %% for a percent sign\n"},
        {"%s copied", "100 % c %s",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions % c %s here, %s in EN (NLS/TANGLOR.EN:1); \"% c\" reads a "
         "character: write %% for a percent sign\n"},
        {"%d%%", "%-d %+d",
         "NLS/TANGLOR.FR:2: error: 1.0: conversions %-d %+d here, %d in EN (NLS/TANGLOR.EN:1)\n"},
    };
    // A fresh reference and translation for each case keep one case's findings out of the next; on
    // failure, the EN and FR texts are streamed to name the case.
    for (const DialectCase& c : cases) {
        const std::vector<CheckedMessage> en = {{0x0100, c.english, 1}};
        const Reference reference = make_reference("EN", "NLS/TANGLOR.EN", PlaceKind::line, en);
        const std::vector<CheckedMessage> fr = {{0x0100, c.translation, 2}};
        const LanguageCheck check = check_language(fr, "NLS/TANGLOR.FR", "FR", PlaceKind::line, &reference, false);
        EXPECT_EQ(finding_lines(check.findings), c.expected) << c.english << " / " << c.translation;
    }
}

TEST(CheckLanguage, PercentNIsRightOnlyWhereEnglishHasIt)
{
    const std::vector<CheckedMessage> en = {{0x0100, "%s%n", 1}};
    const std::vector<CheckedMessage> fr = {{0x0100, "%s%n", 5}, {0x0100, "%n%s", 6}};
    // A repeat is not compared, but keeping EN's %n is no fault of its own.
    const Reference english = make_reference("EN", "tanglor.lng", PlaceKind::offset, en);
    // Against EN, the entry at offset 5 matches "%s%n" and draws nothing. The entry at offset 6
    // draws only the duplicate warning. Positions are named as offsets because the place kind is
    // offset.
    EXPECT_EQ(finding_lines(check_language(fr, "tanglor.lng", "FR", PlaceKind::offset, &english, false).findings),
              "tanglor.lng:6: warning: 1.0: given twice, first at offset 5; only the first is used, remove this one\n");
    // A catalogue without EN is compared with its first language, which is
    // a translation too: its %n vouches for nothing.
    const Reference first_language = make_reference("DE", "tanglor.lng", PlaceKind::offset, en);
    // The same texts against a reference coded "DE" rather than "EN": now each %n is an error, at
    // byte 3 of "%s%n" and at byte 1 of "%n%s".
    EXPECT_EQ(
        finding_lines(check_language(fr, "tanglor.lng", "FR", PlaceKind::offset, &first_language, false).findings),
        "tanglor.lng:5: error: 1.0: %n at byte 3 makes printf write through its argument; remove it\n"
        "tanglor.lng:6: warning: 1.0: given twice, first at offset 5; only the first is used, remove this one\n"
        "tanglor.lng:6: error: 1.0: %n at byte 1 makes printf write through its argument; remove it\n");
}

TEST(CheckLanguage, CatalogueOffsetsAreNamedAsOffsets)
{
    const std::vector<CheckedMessage> en = {{0x0205, "%s: %u", 41}};
    const Reference reference = make_reference("EN", "tanglor.lng", PlaceKind::offset, en);
    // The entry at offset 90 lacks EN's %u and gets the error. The entry at 97 is only told that
    // it repeats offset 90.
    const std::vector<CheckedMessage> fr = {{0x0205, "%s", 90}, {0x0205, "%s", 97}};
    const LanguageCheck check = check_language(fr, "tanglor.lng", "FR", PlaceKind::offset, &reference, false);
    // A repeat is never printed: its conversions are not compared.
    EXPECT_EQ(finding_lines(check.findings),
              "tanglor.lng:90: error: 2.5: conversions %s here, %s %u in EN (tanglor.lng, offset 41)\n"
              "tanglor.lng:97: warning: 2.5: given twice, first at offset 90; only the first is used, remove this one\n");
}

TEST(TranslatedPercent, RoundsDownToOneDecimal)
{
    LanguageCheck check;
    check.reference_size = 3;
    check.translated = 2;
    // 2 / 3 is 66.66…, which rounding to the nearest value would show as 66.7; cutting it gives
    // 66.6.
    EXPECT_EQ(translated_percent(check), std::optional<double>(66.6));
    check.reference_size = 1000;
    check.translated = 999;
    EXPECT_EQ(translated_percent(check), std::optional<double>(99.9));
    check.reference_size = 100000;
    check.translated = 99999;  // never shown as 100.0
    // 99999 / 100000 is 99.999, which rounding to the nearest value would show as 100.0 while one
    // message is still untranslated.
    EXPECT_EQ(translated_percent(check), std::optional<double>(99.9));
    check.translated = 0;
    // No translation against a nonzero reference gives 0.0, not nullopt; nullopt is kept for a
    // reference_size of 0.
    EXPECT_EQ(translated_percent(check), std::optional<double>(0.0));
}

TEST(FindingLine, WholeFileHasNoPosition)
{
    const Finding finding{"NLS/TANGLOR.FR", 0, PlaceKind::line, Severity::error, CheckName::unreadable, std::nullopt,
                          "cannot open"};
    // Position 0 of a line-placed finding names the whole file, so no ":0" stands before the
    // severity.
    EXPECT_EQ(finding_lines({finding}), "NLS/TANGLOR.FR: error: cannot open\n");
}

} // namespace
