/*
 * Tests a PO reader and writer. read_po turns bytes into entries with line numbers, or into a
 * syntax error whose line and kind are checked, and header_field looks up a field of the header
 * text. write_po lays entries out, and its exact text is compared against literal expectations.
 * Other tests build pseudo-random entries from fixed seeds, write them and read them back. They
 * compare the result after putting obsolete entries last and "fuzzy" first. The remaining tests
 * run the external msgcat and msgfmt programs in a scratch directory, expecting msgcat to give
 * back the same bytes and msgfmt --check to exit with status 0.
 */
#include "po/po_reader.h"
#include "po/po_writer.h"
#include "po_tool/po_messages.h"

#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The entries of a file that must read without error.
std::vector<PoEntry> read_ok(std::string_view bytes)
{
    PoFile file = read_po(bytes);
    // gtest evaluates the streamed message only when the expectation fails, so file.error is
    // dereferenced only when it is set.
    EXPECT_FALSE(file.error) << file.error->line << ": " << po_syntax_error_text(*file.error);
    // The entries are returned even after a failed expectation, so the caller's own size assertion
    // reports the rest.
    return file.entries;
}

// An entry as the reader gives it, without line numbers.
PoEntry without_lines(PoEntry entry)
{
    // Zeroing all three line fields lets a read entry compare equal to one built in code, as the
    // round-trip test needs.
    entry.context_line = entry.id_line = entry.translation_line = 0;
    return entry;
}

TEST(ReadPo, ReadsKeywordsCommentsAndContinuedStrings)
{
    const std::vector<PoEntry> entries = read_ok(
        "\xEF\xBB\xBF"
        "msgid \"\"\r\n"
        "msgstr \"\"\r\n"
        "\"Language: fr\\n\"\r\n"
        "\r\n"
        "# translator says\r\n"
        "#\r\n"
        "#=a kind of comment this reader does not know\r\n"
        "#. extracted\r\n"
        "#: NLS/TANGLOR.EN:12 NLS/TANGLOR.EN:13\r\n"
        "#: b.c:2\r\n"
        "#, c-format,fuzzy\r\n"
        "#| msgid \"old\"\r\n"
        "msgctxt \"12.34\"\r\n"
        "msgid \"Hello \"\r\n"
        "  \"%s\"\r\n"
        "msgstr \"Bonjour %s\"\r\n"
        "msgid \"one\"\n"
        "msgid_plural \"many\"\n"
        "msgstr[0] \"un\"\n"
        "msgstr[1] \"plusieurs\"\n"
        "\n"
        "#~| msgid \"older\"\n"
        "#~ msgid \"gone\"\n"
        "#~ msgstr \"\"\n"
        "#~ \"parti\"\n");
    // The four entries are the header, hello, the plural entry and the obsolete entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].is_header());
    EXPECT_EQ(entries[0].translations, std::vector<std::string>{"Language: fr\n"});
    EXPECT_EQ(entries[0].id_line, 1u);

    const PoEntry& hello = entries[1];
    // "# " loses its single space, a bare "#" gives an empty comment, and an unknown "#=" line is
    // kept as a translator comment with everything after "#".
    EXPECT_EQ(hello.translator_comments, (std::vector<std::string>{"translator says", "", "=a kind of comment this reader does not know"}));
    EXPECT_EQ(hello.extracted_comments, std::vector<std::string>{"extracted"});
    // References from both "#:" lines are split at spaces and appended in file order.
    EXPECT_EQ(hello.references, (std::vector<std::string>{"NLS/TANGLOR.EN:12", "NLS/TANGLOR.EN:13", "b.c:2"}));
    // Flags are split at commas even without a following space.
    EXPECT_EQ(hello.flags, (std::vector<std::string>{"c-format", "fuzzy"}));
    EXPECT_EQ(hello.previous, std::vector<std::string>{"msgid \"old\""});
    EXPECT_EQ(hello.context, "12.34");
    // The indented continuation line is joined onto the msgid string.
    EXPECT_EQ(hello.id, "Hello %s");
    EXPECT_EQ(hello.translations, std::vector<std::string>{"Bonjour %s"});
    EXPECT_EQ(hello.context_line, 13u);
    EXPECT_EQ(hello.id_line, 14u);
    // translation_line is the msgstr keyword's line, not that of any continuation.
    EXPECT_EQ(hello.translation_line, 16u);
    EXPECT_FALSE(hello.is_header());

    // A new msgid after a msgstr starts an entry without an empty line.
    EXPECT_EQ(entries[2].id_plural, "many");
    EXPECT_EQ(entries[2].translations, (std::vector<std::string>{"un", "plusieurs"}));
    // For plural entries, translation_line is the line of msgstr[0].
    EXPECT_EQ(entries[2].translation_line, 19u);

    // "#~" lines are read like plain keyword lines, "#~|" gives a previous line, and "#~
    // \"parti\"" continues the empty msgstr.
    EXPECT_TRUE(entries[3].obsolete);
    EXPECT_EQ(entries[3].previous, std::vector<std::string>{"msgid \"older\""});
    EXPECT_EQ(entries[3].id, "gone");
    EXPECT_EQ(entries[3].translations, std::vector<std::string>{"parti"});
}

TEST(ReadPo, UnescapesCEscapes)
{
    const std::vector<PoEntry> entries =
        read_ok("msgid \"\\n\\t\\r\\a\\b\\f\\v\\\\\\\"\\'\\?|\\101\\7|\\0|\\x41\\x7e\\xFF|\\3770\"\nmsgstr \"\"\n");
    ASSERT_EQ(entries.size(), 1u);
    // Octal escapes take at most three digits. So \101 is 'A', \7 is the bell and \3770 is byte
    // 0xFF followed by '0'. The '\0' is appended separately because a literal would end the
    // std::string at the NUL. "\xFF" "0" is split so that the 0 is not read as a further hex
    // digit.
    EXPECT_EQ(entries[0].id, std::string("\n\t\r\a\b\f\v\\\"'?|A\a|") + '\0' + "|A~\xFF|\xFF" "0");
}

// Lines that msgcat reads without complaint, as a translator may write them
// by hand: several strings on one keyword's or continuation's line, and
// "#~" alone (with or without spaces) inside or after an obsolete entry.
TEST(ReadPo, ReadsWhatMsgcatReadsWrittenByHand)
{
    const std::vector<PoEntry> entries = read_ok(
        "msgctxt \"1.2\"\n"
        "msgid \"Do\" \"ne.\"\n"
        "msgstr \"Fer\"\t\"tig\"\n"
        "  \"!\" \"!\"\n"
        "\n"
        "#~ msgid \"a\"\n"
        "#~ msgstr \"b\"\n"
        "#~\n"
        "#~ msgid \"c\"\n"
        "#~ msgstr \"d\" \"e\"\n"
        "#~   \r\n");
    // A bare "#~" ends an obsolete entry as an empty line would, and the trailing "#~   \r" yields
    // no entry.
    ASSERT_EQ(entries.size(), 3u);
    // "Do" "ne." on one line join into "Done.", and a tab may separate strings as well.
    EXPECT_EQ(entries[0].id, "Done.");
    // "Fer" and "tig" (split by a tab) and the two strings on the continuation line join into
    // "Fertig!!".
    EXPECT_EQ(entries[0].translations, std::vector<std::string>{"Fertig!!"});
    EXPECT_TRUE(entries[1].obsolete);
    EXPECT_EQ(entries[1].translations, std::vector<std::string>{"b"});
    EXPECT_TRUE(entries[2].obsolete);
    EXPECT_EQ(entries[2].id, "c");
    EXPECT_EQ(entries[2].translations, std::vector<std::string>{"de"});
}

struct ErrorCase {
    const char* name;
    const char* bytes;
    // The 1-based line that the error must be reported on.
    std::uint64_t line;
    PoSyntax what;
    const char* message_part;  // of kaldrun-po's wording
};

TEST(ReadPo, ReportsSyntaxErrorsWithTheirLine)
{
    const ErrorCase cases[] = {
        {"msgstr first", "\nmsgstr \"x\"\n", 2, PoSyntax::msgstr_without_msgid, "msgstr without msgid"},
        {"msgstr after msgctxt", "msgctxt \"c\"\nmsgstr \"x\"\n", 2, PoSyntax::msgstr_without_msgid, "msgstr without msgid"},
        {"string not closed", "msgid \"abc\nmsgstr \"\"\n", 1, PoSyntax::string_not_closed, "string not closed"},
        {"backslash ends the line", "msgid \"abc\\\nmsgstr \"\"\n", 1, PoSyntax::string_not_closed, "string not closed"},
        {"unknown escape", "msgid \"a\"\nmsgstr \"b\\q\"\n", 2, PoSyntax::unknown_escape, "unknown escape sequence \\q"},
        {"\\x without digits", "msgid \"\\xg\"\nmsgstr \"\"\n", 1, PoSyntax::hex_escape_without_digits, "\\x"},
        {"octal above a byte", "msgid \"\\400\"\nmsgstr \"\"\n", 1, PoSyntax::octal_escape_above_byte, "octal"},
        {"plural msgstr without msgid_plural", "msgid \"a\"\nmsgstr[1] \"b\"\n", 2, PoSyntax::plural_msgstr_without_msgid_plural, "keyword msgstr[1] without msgid_plural"},
        {"msgstr after msgid_plural", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n", 3, PoSyntax::msgstr_after_msgid_plural, "msgstr[0]"},
        {"msgstr[N] skipped", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"\"\nmsgstr[2] \"\"\n", 4, PoSyntax::plural_msgstr_out_of_order, "msgstr[N] out of order"},
        {"msgstr[N] not from 0", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"\"\n", 3, PoSyntax::plural_msgstr_out_of_order, "msgstr[N] out of order"},
        {"msgid after msgid", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", 2, PoSyntax::msgstr_missing, "msgstr missing after msgid"},
        {"msgstr missing at the end", "msgid \"a\"\n\"b\"\n\n", 1, PoSyntax::msgstr_missing, "msgstr missing after msgid"},
        {"comment inside an entry", "msgid \"a\"\n# note\nmsgstr \"\"\n", 2, PoSyntax::msgstr_missing, "msgstr missing after msgid"},
        {"msgstr twice", "msgid \"a\"\nmsgstr \"\"\nmsgstr \"\"\n", 3, PoSyntax::msgstr_repeated, "msgstr repeated"},
        {"string without keyword", "\"abc\"\n", 1, PoSyntax::string_without_keyword, "string without keyword"},
        {"unknown keyword", "msgid \"a\"\nmsgstring \"\"\n", 2, PoSyntax::unknown_keyword, "unknown keyword msgstring"},
        {"keyword without string", "msgid\nmsgstr \"\"\n", 1, PoSyntax::string_missing, "string missing after msgid"},
        {"text after the string", "msgid \"a\" b\nmsgstr \"\"\n", 1, PoSyntax::text_after_string, "text after the closing"},
        {"text after a second string", "msgid \"a\" \"b\" c\nmsgstr \"\"\n", 1, PoSyntax::text_after_string, "text after the closing"},
        {"mixed obsolete", "#~ msgid \"a\"\nmsgstr \"\"\n", 2, PoSyntax::plain_line_in_obsolete_entry, "#~"},
        {"not a line of a PO file", "msgid \"a\"\nmsgstr \"\"\n!\n", 3, PoSyntax::line_not_understood, "line not understood"},
    };
    for (const ErrorCase& test : cases) {
        SCOPED_TRACE(test.name);
        const PoFile file = read_po(test.bytes);
        // ASSERT_TRUE ends the whole test at the first case that reads without error, not just
        // this iteration.
        ASSERT_TRUE(file.error);
        EXPECT_EQ(file.error->line, test.line);
        EXPECT_EQ(file.error->what, test.what);
        const std::string text = po_syntax_error_text(*file.error);
        // Only a part of the wording is checked, so the message may carry more text around it.
        EXPECT_NE(text.find(test.message_part), std::string::npos) << text;
    }
}

TEST(HeaderField, FindsAFieldByItsExactName)
{
    // Language-Team comes before Language, so a lookup by prefix would return "French" instead of
    // "fr".
    const std::string header = "Project-Id-Version: TANGLOR\nLanguage-Team: French\nLanguage:  fr \nContent-Type: text/plain; charset=UTF-8\n";
    // The value is trimmed on both sides: "Language:  fr " gives "fr".
    EXPECT_EQ(header_field(header, "Language"), "fr");
    EXPECT_EQ(header_field(header, "Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(header_field(header, "Plural-Forms"), std::nullopt);
    EXPECT_EQ(header_field("Language: pl", "Language"), "pl");  // no final line end
}

TEST(WritePo, LaysOutCommentsKeywordsAndObsoleteEntriesAsGettext)
{
    // An entry with an empty id is the header. Its translation is written as msgstr "" followed by
    // one quoted line per "\n".
    PoEntry header;
    header.translations = {"Content-Type: text/plain; charset=UTF-8\nLanguage: fr\n"};
    PoEntry gone;
    gone.obsolete = true;
    gone.id = "gone";
    gone.translations = {"parti"};
    gone.translator_comments = {"old"};
    PoEntry hello;
    hello.translator_comments = {"translator", ""};
    hello.extracted_comments = {"extracted"};
    hello.references = {"NLS/TANGLOR.EN:12", "NLS/TANGLOR.EN:13"};
    hello.flags = {"c-format", "fuzzy"};
    hello.context = "12.34";
    hello.id = "Hello %s\n";
    hello.translations = {"Bonjour \"%s\"\t\\"};
    PoEntry plural;
    plural.id = "one";
    plural.id_plural = "many";
    plural.translations = {"un", ""};
    const std::vector<PoEntry> entries = {header, gone, hello, plural};
    // The obsolete entry is given second but written last. "fuzzy" is written before "c-format"
    // although stored after it. The empty translator comment becomes a bare "#". Quotes, tabs,
    // backslashes and line ends are escaped. The obsolete entry's comment stays a plain "# old",
    // while its keyword lines take "#~ ".
    EXPECT_EQ(write_po(entries),
              "msgid \"\"\n"
              "msgstr \"\"\n"
              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
              "\"Language: fr\\n\"\n"
              "\n"
              "# translator\n"
              "#\n"
              "#. extracted\n"
              "#: NLS/TANGLOR.EN:12 NLS/TANGLOR.EN:13\n"
              "#, fuzzy, c-format\n"
              "msgctxt \"12.34\"\n"
              "msgid \"Hello %s\\n\"\n"
              "msgstr \"Bonjour \\\"%s\\\"\\t\\\\\"\n"
              "\n"
              "msgid \"one\"\n"
              "msgid_plural \"many\"\n"
              "msgstr[0] \"un\"\n"
              "msgstr[1] \"\"\n"
              "\n"
              "# old\n"
              "#~ msgid \"gone\"\n"
              "#~ msgstr \"parti\"\n");
}

TEST(WritePo, WrapsLongStringsAndReferences)
{
    PoEntry entry;
    // 7 columns of 'msgid "', 71 of text and the closing quote make 79, which fits on the keyword
    // line.
    entry.id = std::string(66, 'x') + " yyyy";  // msgid "..." is 79 columns: fits
    // When the text does not fit, the keyword gets an empty string and the text moves to a quoted
    // line of its own.
    entry.translations = {std::string(67, 'x') + " yyyy"};  // 80: wrapped
    // "#: " plus 74 r's plus " a" is 79 columns. The 80 q's do not fit after that and get their
    // own line, overlong since a reference is not split, and "b" then cannot join it either.
    entry.references = {std::string(74, 'r'), "a", std::string(80, 'q'), "b"};
    PoEntry unbreakable;
    unbreakable.id = std::string(90, 'x');  // nowhere to break: stays on the keyword's line
    // The translation breaks after each "\n" even though it is short.
    unbreakable.translations = {"first line\nsecond line\n"};
    const std::vector<PoEntry> entries = {entry, unbreakable};
    EXPECT_EQ(write_po(entries),
              "#: " + std::string(74, 'r') + " a\n"
              "#: " + std::string(80, 'q') + "\n"
              "#: b\n"
              "msgid \"" + std::string(66, 'x') + " yyyy\"\n"
              "msgstr \"\"\n"
              "\"" + std::string(67, 'x') + " yyyy\"\n"
              "\n"
              "msgid \"" + std::string(90, 'x') + "\"\n"
              "msgstr \"\"\n"
              "\"first line\\n\"\n"
              "\"second line\\n\"\n");
}

// ---------------------------------------------------------------------------
// Pseudo-random entries of the texts kaldrun-po writes: message texts of DOS
// code pages in UTF-8, with printf conversions.

const std::vector<std::string>& text_repertoire()
{
    // Built once on first use by an immediately called lambda. The pieces are multi-byte UTF-8
    // characters, control characters that the writer must escape, and printf conversions,
    // including the lone "%" and "% d".
    static const std::vector<std::string> pieces = [] {
        std::vector<std::string> result;
        const char* const characters[] = {
            "a", "e", "n", "s", "t", "Z", "0", "1", "7", " ", " ", " ", " ", " ", ".", ",", ":", ";", "!", "?", "-", "/", "(",
            ")", "[", "]", "{", "}", "'", "\"", "\\", "<", ">", "=", "+", "*", "&", "#", "$", "@", "_", "|", "~", "^", "`",
            "é", "ü", "ß", "Ç", "ø", "ł", "ő", "Ž", "ı", "α", "Ω", "ά", "ж", "Я", "ё", "ש", "א", "ת", "─", "│", "┌", "╬", "█",
            "▄", "░", "▒", "■", "½", "¼", "«", "»", "°", "±", "²", "·", "¡", "¿", "€", "ƒ", "£", "¥", "§", "¬", "µ", "×", "÷",
            "´", "¨", "\u00A0", "\u00AD", "₧", "√", "∙", "≡", "≥", "⌐", "„", "“", "”", "‘", "’", "―", "№", "¤", "ˇ", "˛",
            "\t", "\n", "\x01", "\x1B", "\r",
            "%s", "%-10s", "%5.2f", "%ld", "%u", "%c", "%%", "%", "%d", "%3d", "% d", "%-5u"};
        for (const char* c : characters) result.emplace_back(c);
        return result;
    }();
    return pieces;
}

std::string random_text(std::mt19937& random, std::size_t max_characters)
{
    const std::vector<std::string>& pieces = text_repertoire();
    // Length counts pieces, not bytes. max_characters must be at least 1, so the text is never
    // empty.
    std::uniform_int_distribution<std::size_t> length_of(1, max_characters);
    std::uniform_int_distribution<std::size_t> piece_of(0, pieces.size() - 1);
    // Mostly words and spaces, as messages are; sometimes any character.
    std::uniform_int_distribution<int> kind_of(0, 9);
    std::uniform_int_distribution<int> letter_of(0, 25);
    const std::size_t length = length_of(random);
    std::string text;
    std::size_t characters = 0;
    // Each pass adds one piece: a lowercase letter 6 times in 10, a space 1 in 10, and otherwise
    // any repertoire piece, which may be several bytes long.
    while (characters < length) {
        const int kind = kind_of(random);
        if (kind < 6) {
            text += static_cast<char>('a' + letter_of(random));
        } else if (kind == 6) {
            text += ' ';
        } else {
            text += pieces[piece_of(random)];
        }
        ++characters;
    }
    return text;
}

std::vector<PoEntry> random_entries(std::uint32_t seed, int count)
{
    // A fixed seed gives the same entries on every run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<PoEntry> entries;
    PoEntry header;
    header.translations = {"Project-Id-Version: TANGLOR\nLanguage: fr\nMIME-Version: 1.0\n"
                           "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n"};
    entries.push_back(header);
    for (int i = 0; i < count; ++i) {
        PoEntry entry;
        // 30 in 100 entries may be up to 254 pieces long, which forces wrapping.
        const std::size_t max_length = percent(random) < 30 ? 254 : 80;
        // The context is i/100 "." i%100, so entry 234 gets "2.34" and no two entries share a
        // context.
        entry.context = std::to_string(i / 100) + "." + std::to_string(i % 100);
        entry.id = random_text(random, max_length);
        // 30 in 100 entries stay untranslated with an empty msgstr.
        if (percent(random) < 70) entry.translations = {random_text(random, max_length)};
        else entry.translations = {""};
        if (percent(random) < 30) entry.translator_comments = {random_text(random, 60)};
        if (percent(random) < 30) entry.extracted_comments = {"Message " + std::to_string(i) + " of NLS/TANGLOR.EN"};
        // percent % 8 gives 0 to 7 references, numbered percent*37 plus the reference's index.
        const int references = percent(random) % 8;
        for (int r = 0; r < references; ++r) entry.references.push_back("NLS/TANGLOR.EN:" + std::to_string(percent(random) * 37 + r));
        if (percent(random) < 50) entry.flags.push_back("c-format");
        // msgcat drops "fuzzy" from an untranslated entry.
        if (!entry.translations[0].empty() && percent(random) < 20) entry.flags.insert(entry.flags.begin(), "fuzzy");
        // Obsolete entries always get a new translation, which is non-empty.
        if (percent(random) < 5) {
            entry.obsolete = true;
            entry.translations = {random_text(random, max_length)};
        }
        // msgfmt wants a translation to begin and end with a line end where its msgid does.
        std::string& translation = entry.translations[0];
        if (!translation.empty()) {
            // Adds or removes one "\n" at the given end of the translation when the id and the
            // translation disagree there. For example, id "\nab" and translation "x" give "\nx",
            // while id "ab" and translation "\nx" give "x".
            const auto mend = [&](bool id_has, bool translation_has, bool at_front) {
                if (id_has == translation_has) return;
                if (at_front) translation = id_has ? "\n" + translation : translation.substr(1);
                else if (id_has) translation += "\n";
                else translation.pop_back();
            };
            // entry.id.front() is valid because random_text never returns an empty text.
            mend(entry.id.front() == '\n', translation.front() == '\n', true);
            // The first mend may leave the translation empty, as for "\n" against an id not
            // starting with one. back() is then not called.
            if (!translation.empty()) mend(entry.id.back() == '\n', translation.back() == '\n', false);
            // If mending emptied the translation, it becomes a copy of the id, which matches its
            // line ends at both ends.
            if (translation.empty()) translation = entry.id;
        }
        entries.push_back(entry);
    }
    return entries;
}

// Comments hold no line ends and no other control characters. Nor do they
// end with a backslash: msgcat would join the next line to the comment.
void clean_comments(std::vector<PoEntry>& entries)
{
    // Only translator comments are cleaned.
    for (PoEntry& entry : entries)
        for (std::string& comment : entry.translator_comments) {
            for (char& c : comment)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            if (!comment.empty() && comment.back() == '\\') comment.back() = '/';
        }
}

TEST(WritePo, ReadsBackWhatItWrote)
{
    // 300 entries plus the header.
    std::vector<PoEntry> entries = random_entries(7, 300);
    clean_comments(entries);
    const std::string written = write_po(entries);
    const std::vector<PoEntry> read = read_ok(written);
    ASSERT_EQ(read.size(), entries.size());
    // Obsolete entries come last.
    std::vector<PoEntry> expected;
    // Two passes keep the input order within live entries and within obsolete ones, matching how
    // the writer places them.
    for (const bool obsolete : {false, true})
        for (const PoEntry& entry : entries)
            if (entry.obsolete == obsolete) expected.push_back(entry);
    for (std::size_t i = 0; i < read.size(); ++i) {
        PoEntry want = expected[i];
        // fuzzy is written first.
        if (want.has_flag("fuzzy") && want.flags.front() != "fuzzy") {
            std::erase(want.flags, std::string("fuzzy"));
            want.flags.insert(want.flags.begin(), "fuzzy");
        }
        EXPECT_EQ(without_lines(read[i]), want) << "entry " << i;
    }
}

// Runs msgcat on what write_po writes for entries (after a UTF-8 header
// when they have none) and expects the same bytes back.
void expect_msgcat_writes_the_same(std::vector<PoEntry> entries)
{
    // Entries are taken by value, so inserting the header leaves the caller's vector as it was.
    if (entries.empty() || !entries[0].is_header()) {
        PoEntry header;
        header.translations = {"Content-Type: text/plain; charset=UTF-8\n"};
        entries.insert(entries.begin(), header);
    }
    const std::string written = write_po(entries);
    const ScratchDirectory scratch;
    scratch.write_file("messages.po", written);
    // msgcat runs with the scratch directory as its working directory, so the file name is
    // relative.
    const ProgramResult msgcat = run_program(KALDRUN_MSGCAT, {"messages.po"}, scratch.path());
    ASSERT_EQ(msgcat.exit_status, 0) << msgcat.standard_error;
    if (msgcat.standard_output == written) return;
    // Show the entry that differs first.
    std::size_t at = 0;
    while (at < written.size() && at < msgcat.standard_output.size() && written[at] == msgcat.standard_output[at]) ++at;
    // The blank line before at marks the start of the differing entry. Both texts are equal up to
    // at, so the same offset serves for both.
    std::size_t from = written.rfind("\n\n", at);
    from = from == std::string::npos ? 0 : from + 2;
    ADD_FAILURE() << "differs at byte " << at << "\n--- written:\n"
                  << written.substr(from, 700) << "\n--- msgcat:\n"
                  << msgcat.standard_output.substr(from, 700);
}

// Where a long string may break: each sequence is placed at every column
// around the line's end, after a run of letters and a space.
TEST(WritePo, BreaksLinesWhereMsgcatBreaksThem)
{
    struct Case {
        const char* sequence;
        bool c_format;
    };
    const Case cases[] = {
        {"100%% done%%%% yes", true},    // no break inside %% in a c-format string
        {"100%% done%%%% yes", false},   // but between its two % otherwise
        {"50% d% %s %-10s%5.2f", true},  // "% d" and "% %" are conversions
        {"a%!b %%c", true},              // after a malformed conversion, nothing is protected
        {"%m%%x", true},
        {"tab\there\\\"quoted\" \r\a", false},  // escapes are never split
        {"word \n next", false},        // never broken before a line end
        {"[ \x01x ( y", false},         // a control character after a space starts a piece
        {"soft\u00ADhyphen e \u00AD\u00B0 zero width", false},
        {"a,b a.b a:b a;b a!b a?b a/b a-b a|b a}b a)b a]b a(b", false},
        {"\u00AB\u00BB \u00BF\u00A1 \u00BD\u00BC \u00B0\u00B1\u00B2\u00B7 \u20AC1 1\u20AC \u00B4x", false},
        {"\u05E9-a \u05E9\u05D0 \u2500\u2502\u2588 \u03B1\u03C9 \u0436-\u044F", false},
        {"\u201Ex \u201E y\u201C \u201D \u2018a\u2019 \u2116 1 \u00A4", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sequence);
        std::vector<PoEntry> entries;
        // Letter runs from 50 to 80 shift the sequence one column at a time, putting each of its
        // bytes at the line's end in some entry. That makes 31 entries per case, each with its own
        // context.
        for (std::size_t letters = 50; letters <= 80; ++letters) {
            PoEntry entry;
            entry.context = std::to_string(letters);
            entry.id = std::string(letters, 'x') + " " + test.sequence + " end";
            // The translation is the id twice, so it also wraps and reaches a second break.
            entry.translations = {entry.id + " " + entry.id};
            if (test.c_format) entry.flags = {"c-format"};
            entries.push_back(entry);
        }
        expect_msgcat_writes_the_same(entries);
    }
}

TEST(WritePo, WritesWhatMsgcatWritesAndMsgfmtAccepts)
{
    // Eight seeds of 300 entries each.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<PoEntry> entries = random_entries(seed, 300);
        clean_comments(entries);
        expect_msgcat_writes_the_same(entries);
        // msgfmt compares the conversions of msgid and msgstr, which random
        // texts do not share: it checks the syntax of the file without the flag.
        for (PoEntry& entry : entries) std::erase(entry.flags, std::string("c-format"));
        const ScratchDirectory scratch;
        scratch.write_file("syntax.po", write_po(entries));
        // --check checks the file, and -o /dev/null discards the compiled catalog.
        const ProgramResult msgfmt = run_program(KALDRUN_MSGFMT, {"--check", "-o", "/dev/null", "syntax.po"}, scratch.path());
        EXPECT_EQ(msgfmt.exit_status, 0) << msgfmt.standard_error;
    }
}

} // namespace
