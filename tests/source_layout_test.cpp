// The layout of a source written by kaldrun-po import, called directly on
// sources held in memory: whose comment lines stand where, and that a
// source reached by any sequence of imports is what one import gives.

#include "catalogue/catalogue_text.h"
#include "codepage/code_page.h"
#include "po_tool/language_source.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"
#include "po_tool/source_layout.h"
#include "support/golden_files.h"
#include "source/source_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A source as read_language_source reads a file of these bytes.
LanguageSource source_of(std::string_view bytes, const char* path = "NLS/TANGLOR.DE")
{
    // Every helper below reads its sources through this one call, so a source built from a literal
    // has the same lines and flags as the same bytes read from a file; the default path is the
    // German one, and it is the path errors are placed at.
    return language_source_of_bytes(bytes, path);
}

// Texts by identifier from entry lines ("1.0:a\n2.1:d\n"): what a PO file gives.
std::vector<std::optional<std::string>> texts_of(std::string_view entries)
{
    // One slot for each 16-bit identifier, so a message_id indexes it directly; a slot left empty
    // stands for a message the PO file leaves out.
    std::vector<std::optional<std::string>> texts(65536);
    // Only entry lines give texts; comment and empty lines in the argument are read but ignored,
    // and a repeated identifier keeps its later text.
    for (const LanguageLine& line : source_of(entries).lines) {
        if (line.kind == LineKind::entry) texts[line.message_id] = line.text;
    }
    return texts;
}

// What one import produced: the written lines joined into file bytes, the text Problems printed,
// and its error count.
struct Written {
    std::string bytes;   // the lines, each ended as the old source's are
    std::string errors;  // what problems printed
    std::size_t error_count = 0;
};

// One import: old (nullptr: a new language) in old_code_page, English in
// english_code_page, the new source in code_page.
Written import_source(const LanguageSource* old, const LanguageSource& english,
                      const std::vector<std::optional<std::string>>& texts, const CodePage* code_page = nullptr,
                      const CodePage* old_code_page = nullptr, const CodePage* english_code_page = nullptr)
{
    // A new language is imported as an empty source that has only a path, so its problems are
    // still placed at NLS/TANGLOR.DE.
    LanguageSource missing;
    missing.path = "NLS/TANGLOR.DE";
    // Problems prints into a temporary file so that its output can be compared; this is EXPECT
    // rather than ASSERT because ASSERT_* only works in a function that returns void.
    std::FILE* err = std::tmpfile();
    EXPECT_NE(err, nullptr);
    Problems problems{err};
    // The code is always DE; the old and the English sources each come with their own code page,
    // and the new lines are made for code_page, where nullptr stands for ASCII.
    const std::vector<std::string> lines =
        translation_source_lines(old != nullptr ? *old : missing, *LanguageCode::from_argument("DE"),
                                 old_code_page, code_page, english, english_code_page, texts, problems);
    Written written;
    written.error_count = problems.errors;
    // The line end follows the old source's, so a CR LF source stays CR LF, and a new language
    // gets LF.
    const char* line_end = old != nullptr && old->crlf_line_ends ? "\r\n" : "\n";
    for (const std::string& line : lines) written.bytes += line + line_end;
    // Problems has written to the end of the file; without the rewind fgetc would start at the
    // end, and errors would always come back empty.
    std::rewind(err);
    for (int c; (c = std::fgetc(err)) != EOF;) written.errors.push_back(static_cast<char>(c));
    std::fclose(err);
    return written;
}

// The English layout: a two-line header and an empty line, then three sections, each under a
// heading with an empty line above it, a note above 2.2 and a trailing comment after the last
// message.
const char* const english_bytes = "# TANGLOR messages: English (EN)\n"
                                  "# Each message is major.minor:text.\n"
                                  "\n"
                                  "# 1.x general\n"
                                  "1.0:A\n"
                                  "1.1:B\n"
                                  "1.2:C\n"
                                  "\n"
                                  "# 2.x files\n"
                                  "2.1:D\n"
                                  "# %s is the file name\n"
                                  "2.2:E\n"
                                  "2.3:F\n"
                                  "\n"
                                  "# 3.x prompts\n"
                                  "3.1:G\n"
                                  "3.2:H\n"
                                  "# end of messages\n";

// A text for every English message, in lower case so that a translated text can be told from
// English's in the written bytes.
const char* const all_texts = "1.0:a\n1.1:b\n1.2:c\n2.1:d\n2.2:e\n2.3:f\n3.1:g\n3.2:h\n";

// A translation with headings, a note and a trailing comment of its own.
const char* const german_bytes = "# TANGLOR: Deutsch\n"
                                 "# von Ana\n"
                                 "\n"
                                 "# 1.x allgemein\n"
                                 "1.0:a\n"
                                 "1.1:b\n"
                                 "1.2:c\n"
                                 "\n"
                                 "# 2.x Dateien\n"
                                 "2.1:d\n"
                                 "# %s ist der Dateiname\n"
                                 "2.2:e\n"
                                 "2.3:f\n"
                                 "\n"
                                 "# 3.x Fragen\n"
                                 "3.1:g\n"
                                 "3.2:h\n"
                                 "# Ende\n";

// Each case imports the old source against english_bytes and compares the written bytes exactly; a
// valid layout must also print no problem.
TEST(SourceLayout, CommentLinesStandWhereTheyBelong)
{
    struct Case {
        const char* name;
        const char* old;  // nullptr: a new language
        const char* texts;
        const char* expected;
    };
    // Each expected text spells out where each comment line of the old source, or of English for a
    // new language, must end up once the given texts are written.
    const Case cases[] = {
        {"the translator's headings, note and trailing comment are kept", german_bytes, all_texts, german_bytes},
        {"left-out messages leave every comment line in place", german_bytes, "1.0:a\n3.2:h\n",
         "# TANGLOR: Deutsch\n# von Ana\n\n# 1.x allgemein\n1.0:a\n\n# 2.x Dateien\n# %s ist der Dateiname\n"
         "\n# 3.x Fragen\n3.2:h\n# Ende\n"},
        {"a new language has English's layout from its first heading on, not English's header", nullptr, all_texts,
         "# 1.x general\n1.0:a\n1.1:b\n1.2:c\n\n# 2.x files\n2.1:d\n# %s is the file name\n2.2:e\n2.3:f\n"
         "\n# 3.x prompts\n3.1:g\n3.2:h\n# end of messages\n"},
        {"a new language keeps English's first heading when its first message is left out", nullptr, "1.1:b\n3.1:g\n",
         "# 1.x general\n1.1:b\n\n# 2.x files\n# %s is the file name\n\n# 3.x prompts\n3.1:g\n# end of messages\n"},
        {"a source without entries keeps its header and takes English's layout after it",
         "# TANGLOR: Deutsch\n\n", "1.0:a\n2.1:d\n",
         "# TANGLOR: Deutsch\n\n# 1.x general\n1.0:a\n\n# 2.x files\n2.1:d\n# %s is the file name\n"
         "\n# 3.x prompts\n# end of messages\n"},
        {"what an import wrote for messages left out at the start is not taken into the header",
         "# TANGLOR: Deutsch\n\n# 1.x general\n\n# 2.x files\n# %s is the file name\n2.2:e\n", all_texts,
         "# TANGLOR: Deutsch\n\n# 1.x general\n1.0:a\n1.1:b\n1.2:c\n\n# 2.x files\n2.1:d\n# %s is the file name\n"
         "2.2:e\n2.3:f\n3.1:g\n3.2:h\n"},
        {"a heading the translator deleted stays deleted", "1.2:c\n2.1:d\n", "1.2:c\n2.1:d\n", "1.2:c\n2.1:d\n"},
        {"a note on a message whose predecessor is untranslated stays on it", "1.0:a\n# Notiz\n1.2:c\n",
         "1.0:a\n1.1:b\n1.2:c\n", "1.0:a\n1.1:b\n# Notiz\n1.2:c\n"},
        {"a heading goes back above its section's first message", "1.2:c\n\n# 2.x Dateien\n2.2:e\n",
         "1.2:c\n2.1:d\n2.2:e\n", "1.2:c\n\n# 2.x Dateien\n2.1:d\n2.2:e\n"},
        {"a heading and a note over an absent message each go back to their own message",
         "1.2:c\n\n# 2.x Dateien\n# %s ist der Dateiname\n2.2:e\n", "1.2:c\n2.1:d\n2.2:e\n",
         "1.2:c\n\n# 2.x Dateien\n2.1:d\n# %s ist der Dateiname\n2.2:e\n"},
        {"a two-line heading stays whole above its section", "2.3:f\n\n# 3.x Fragen\n# (J/N)\n3.2:h\n",
         "2.3:f\n3.1:g\n3.2:h\n", "2.3:f\n\n# 3.x Fragen\n# (J/N)\n3.1:g\n3.2:h\n"},
        {"a heading stays with its section when the section before is missing", "1.2:c\n\n# 3.x Fragen\n3.1:g\n",
         "1.2:c\n2.1:d\n3.1:g\n", "1.2:c\n2.1:d\n\n# 3.x Fragen\n3.1:g\n"},
        {"comments of messages English lacks or that stand out of its order are kept, in order",
         "# 1.x allgemein\n1.0:a\n# nur hier\n9.9:z\n1.1:b\n# zu 2.2\n2.2:e\n# zu 2.1\n2.1:d\n2.3:f\n",
         "1.0:a\n1.1:b\n2.1:d\n2.2:e\n2.3:f\n",
         "# 1.x allgemein\n1.0:a\n# nur hier\n1.1:b\n# zu 2.2\n# zu 2.1\n2.1:d\n2.2:e\n2.3:f\n"},
        {"the comments around a repeated entry are kept, the repeat is not", "1.0:a\n# eins\n1.0:x\n# zwei\n1.1:b\n",
         "1.0:a\n1.1:b\n", "1.0:a\n# eins\n# zwei\n1.1:b\n"},
        {"credits directly above the first message stay there",
         "# TANGLOR: Deutsch\n# von Ana\n1.1:b\n", "1.0:a\n1.1:b\n", "# TANGLOR: Deutsch\n# von Ana\n1.0:a\n1.1:b\n"},
    };
    // English is read once with its own path, so only the German source's path can show up in a
    // message.
    const LanguageSource english = source_of(english_bytes, "NLS/TANGLOR.EN");
    for (const Case& c : cases) {
        // A new-language case still builds an empty source, but passes nullptr so that the import
        // takes English's layout.
        const LanguageSource old = source_of(c.old != nullptr ? c.old : "");
        const Written written = import_source(c.old != nullptr ? &old : nullptr, english, texts_of(c.texts));
        EXPECT_EQ(written.bytes, c.expected) << c.name;
        EXPECT_EQ(written.errors, "") << c.name;
    }
}

TEST(SourceLayout, ExampleTranslationsComeBackUnchanged)
{
    // The examples are found from this file's own path, tests/../examples/NLS, so the test needs
    // the source tree where it was compiled.
    const std::filesystem::path examples = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples/NLS";
    const std::optional<std::string> english_file = read_file_bytes(examples / "TANGLOR.EN");
    ASSERT_TRUE(english_file);
    const LanguageSource english = source_of(*english_file, "NLS/TANGLOR.EN");
    for (const char* language : {"FR", "PL"}) {
        const std::optional<std::string> bytes = read_file_bytes(examples / (std::string("TANGLOR.") + language));
        ASSERT_TRUE(bytes) << language;
        const LanguageSource old = source_of(*bytes);
        // Each example names its code page in a charset line, and the import reads and writes in
        // that same page, so the bytes can come back exactly.
        const CodePage* code_page = code_page_named(old.declared_name);
        ASSERT_NE(code_page, nullptr) << language;
        // The texts are taken from the example itself, so the import must give back what it read,
        // comments and line ends included.
        std::vector<std::optional<std::string>> texts(65536);
        for (const LanguageLine& line : old.lines) {
            if (line.kind == LineKind::entry) texts[line.message_id] = line.text;
        }
        const Written written = import_source(&old, english, texts, code_page, code_page);
        EXPECT_EQ(written.bytes, *bytes) << language;
        EXPECT_EQ(written.errors, "") << language;
    }
}

// However the messages come and go between imports, the source ends as one
// import of the last PO file makes it: nothing piles up (English's lines
// before a first message that was left out once), nothing moves. Each start
// is imported as ASCII and in CP850 (a declaration in its header).
TEST(SourceLayout, AnySequenceOfImportsEndsAsOneImportOfTheLast)
{
    // A starting source, and whether its gaps between messages have the same empty and comment
    // lines as English's.
    struct Start {
        const char* bytes;     // nullptr: a new language
        bool follows_english;  // its gaps have English's pattern of empty and comment lines
    };
    const Start starts[] = {
        {nullptr, true},
        {german_bytes, true},
        {"# TANGLOR: Deutsch\n\n", true},
        {"# charset: CP850\n", true},
        {"# von Ana\n1.0:a\n1.2:c\n\n# 2.x Dateien\n# %s ist der Dateiname\n2.2:e\n\n# 3.x Fragen\n3.2:h\n", false},
    };
    // Each set is a PO file's worth of texts; the sequences below import them in every order,
    // repeats included.
    const char* const text_sets[] = {
        all_texts,
        "1.1:b\n1.2:c\n2.1:d\n2.2:e\n2.3:f\n3.1:g\n3.2:h\n",  // the first message left out
        "1.0:a\n1.1:b\n1.2:c\n2.2:e\n2.3:f\n3.1:g\n3.2:h\n",  // a section's first message left out
        "2.2:e\n3.2:h\n",
        "",  // a source without entries written
    };
    const LanguageSource english = source_of(english_bytes, "NLS/TANGLOR.EN");
    const CodePage* cp850 = code_page_named("CP850");
    ASSERT_NE(cp850, nullptr);
    for (const Start& start : starts) {
        // Each start is run twice: nullptr writes ASCII, and cp850 reads and writes CP850.
        for (const CodePage* code_page : {static_cast<const CodePage*>(nullptr), cp850}) {
            const std::string name = std::string(start.bytes != nullptr ? start.bytes : "(new language)") +
                                     (code_page != nullptr ? "in CP850" : "in ASCII");
            const LanguageSource first = source_of(start.bytes != nullptr ? start.bytes : "");
            const LanguageSource* const old = start.bytes != nullptr ? &first : nullptr;
            // The old and the new source share one code page here, so nothing is lost between
            // imports.
            const auto import_after = [&](const LanguageSource* source, const char* texts) {
                return import_source(source, english, texts_of(texts), code_page, code_page).bytes;
            };
            for (const char* a : text_sets) {
                for (const char* b : text_sets) {
                    // Written without entries, a source whose gaps do not
                    // follow English's pattern is header alone at the next
                    // import: its lines are all kept, but above English's.
                    if (!start.follows_english && (*a == '\0' || *b == '\0')) continue;
                    for (const char* last : text_sets) {
                        // Start, then a, then b, then last must give what start then last gives: 5
                        // by 5 by 5 sequences for each start and code page, less the pairs
                        // skipped.
                        const LanguageSource after_a = source_of(import_after(old, a));
                        const LanguageSource after_b = source_of(import_after(&after_a, b));
                        EXPECT_EQ(import_after(&after_b, last), import_after(old, last))
                            << name << "\nthen:\n" << a << "then:\n" << b << "then:\n" << last;
                    }
                }
            }
            // The first message left out, then written, over and over.
            LanguageSource source = first;
            const LanguageSource* current = old;
            for (int cycle = 0; cycle < 5; ++cycle) {
                for (const char* texts : {text_sets[1], text_sets[0]}) {
                    // import_after reads current, which points at source, and finishes before the
                    // assignment replaces source, so each import reads the previous result.
                    source = source_of(import_after(current, texts));
                    current = &source;
                }
            }
            EXPECT_EQ(import_after(current, all_texts), import_after(old, all_texts)) << name;
        }
    }
}

// Each old source holds one line that the import cannot write, and each case expects exactly one
// error at that line.
TEST(SourceLayout, LinesThatCannotBeWrittenAreErrors)
{
    struct Case {
        const char* name;
        const char* old;
        const char* code_page;  // of the new source; the old one's is CP850
        std::uint64_t line;     // of the error
        bool lost_character;    // else a malformed line
    };
    // The last case holds CP850 bytes in a comment, which the table marks as a character the new
    // code page CP866 loses.
    const Case cases[] = {
        {"a header line without its '#'", "# Deutsch\nvon Ana\n\n1.0:a\n", nullptr, 2, false},
        {"a line without its '#' between messages", "1.0:a\nNotiz\n1.1:b\n", nullptr, 2, false},
        {"a line without its '#' after the last message", "1.0:a\n1.1:b\nEnde\n", nullptr, 3, false},
        {"a comment between messages that the new code page cannot show", "1.0:a\n# Gr\xe1\xe1" "e\n1.1:b\n",
         "CP866", 2, true},
    };
    const LanguageSource english = source_of(english_bytes, "NLS/TANGLOR.EN");
    // The old sources are all read as CP850, so the comment bytes in the last case are CP850
    // characters.
    const CodePage* cp850 = code_page_named("CP850");
    ASSERT_NE(cp850, nullptr);
    for (const Case& c : cases) {
        const CodePage* code_page = c.code_page != nullptr ? code_page_named(c.code_page) : nullptr;
        const LanguageSource old = source_of(c.old);
        // Only 1.0 and 1.1 are written, so each error comes from the old source's comment or
        // malformed lines and not from the texts.
        const Written written = import_source(&old, english, texts_of("1.0:a\n1.1:b\n"), code_page, cp850);
        EXPECT_EQ(written.error_count, 1u) << c.name;
        // place gives the path and line prefix that both kinds of message start with.
        const std::string where = place(old.path, c.line);
        if (c.lost_character) {
            // rfind at position 0 tests only for a prefix: the error is at the right line, and the
            // rest of the lost-character message is left unchecked.
            EXPECT_EQ(written.errors.rfind("kaldrun-po: " + where + "error: ", 0), 0u) << c.name << ": " << written.errors;
        } else {
            // A malformed line has a fixed message, so the whole printed text is compared.
            EXPECT_EQ(written.errors, error_line(where, malformed_source_line_text())) << c.name;
        }
    }
}

// A gap too large to split line by line (thousands of comment lines over
// thousands of messages) goes whole before one message: none is lost.
TEST(SourceLayout, AGapTooLargeToSplitKeepsEveryLine)
{
    // English gives each message a note of its own, while the old source has every note in one
    // block above the last message; that block is the gap.
    std::string english_text;
    std::string old_text;
    std::string texts;
    // Identifiers 0x100 up to 0x100 + 2099, which is 0x933, so majors 1 to 9.
    const std::size_t count = 2100;
    for (std::size_t index = 0; index < count; ++index) {
        const std::string id(message_id_text(static_cast<std::uint16_t>(0x100 + index)).view());
        english_text += "# note " + std::to_string(index) + "\n" + id + ":E\n";
        old_text += "# Notiz " + std::to_string(index) + "\n";
        texts += id + ":t\n";
    }
    const std::string last_id(message_id_text(static_cast<std::uint16_t>(0x100 + count - 1)).view());
    // Only the last message is in the old source, so all 2100 notes stand over messages it lacks.
    old_text += last_id + ":t\n";
    const LanguageSource english = source_of(english_text, "NLS/TANGLOR.EN");
    const LanguageSource old = source_of(old_text);
    const Written written = import_source(&old, english, texts_of(texts));
    EXPECT_EQ(written.errors, "");
    std::string expected;
    // The 2099 messages before the last come out first, with none of their notes.
    for (std::size_t index = 0; index + 1 < count; ++index) {
        expected += std::string(message_id_text(static_cast<std::uint16_t>(0x100 + index)).view()) + ":t\n";
    }
    // Then the whole gap goes back in one piece, before the last message, as it stood in the old
    // source.
    expected += old_text;
    EXPECT_EQ(written.bytes, expected);
}

} // namespace
