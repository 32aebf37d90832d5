// kaldrun-po's three-way merge of a PO file and its source, run for real in
// scratch directories: the merge base must survive whatever gettext's tools
// and a translator's editor do to the PO file, and, over seeded random edits
// made on both sides, no edit may be lost without a conflict that names it.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

ProgramResult run_po(const std::vector<std::string>& words, const fs::path& directory)
{
    return run_program(KALDRUN_PO_BINARY, words, directory);
}

// The accented letters the generated French texts use, in UTF-8 and in CP850.
struct Accent {
    std::string utf8;
    unsigned char cp850;
};
const std::vector<Accent> accents = {
    {"\xc3\xa9", 0x82}, {"\xc3\xa8", 0x8A}, {"\xc3\xa0", 0x85}, {"\xc3\xa7", 0x87}, {"\xc3\xb4", 0x93},
    {"\xc3\xbc", 0x81}, {"\xc3\x89", 0x90}, {"\xc3\xaa", 0x88}, {"\xc3\xa2", 0x83}, {"\xc3\xae", 0x8C},
    {"\xc3\xb9", 0x97},
};

// text (ASCII and the accents above, UTF-8) in CP850.
std::string cp850_of(const std::string& text)
{
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const auto accent = std::find_if(accents.begin(), accents.end(),
                                         [&](const Accent& a) { return text.compare(at, a.utf8.size(), a.utf8) == 0; });
        if (accent != accents.end()) {
            bytes.push_back(static_cast<char>(accent->cp850));
            at += accent->utf8.size();
        } else {
            bytes.push_back(text[at++]);
        }
    }
    return bytes;
}

// CP850 bytes (ASCII and the accents above) in UTF-8; a byte of neither is
// shown as "<NNN>" (its value), which no generated text holds.
std::string utf8_of(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const auto accent =
            std::find_if(accents.begin(), accents.end(), [&](const Accent& a) { return a.cp850 == byte; });
        if (byte < 0x80) text.push_back(c);
        else if (accent != accents.end()) text += accent->utf8;
        else text += "<" + std::to_string(byte) + ">";
    }
    return text;
}

// The messages of a source (CP850, "major.minor:text" lines), by identifier,
// in UTF-8.
std::map<std::string, std::string> source_texts(const std::string& bytes)
{
    std::map<std::string, std::string> texts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) texts[line.substr(0, colon)] = utf8_of(line.substr(colon + 1));
    }
    return texts;
}

// A source for the messages, in order (identifier, UTF-8 text), CRLF ended.
std::string source_bytes(const std::string& heading, bool cp850,
                         const std::vector<std::pair<std::string, std::string>>& messages)
{
    std::string bytes = "# " + heading + "\r\n";
    if (cp850) bytes += "# charset: CP850\r\n";
    bytes += "\r\n";
    for (const auto& [id, text] : messages) bytes += id + ":" + cp850_of(text) + "\r\n";
    return bytes;
}

// The position of the msgstr line of the entry whose msgctxt is id, or npos.
std::size_t msgstr_of(const std::string& po, const std::string& id)
{
    const std::size_t context = po.find("\nmsgctxt \"" + id + "\"\n");
    if (context == std::string::npos) return context;
    const std::size_t line_end = po.find("\nmsgstr ", context);
    return line_end == std::string::npos ? line_end : line_end + 1;
}

// The PO file with the translation of id set to text (the entry's msgstr,
// on however many lines gettext's tools or an editor spread it, replaced by
// one line).
std::string with_msgstr(std::string po, const std::string& id, const std::string& text)
{
    const std::size_t at = msgstr_of(po, id);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no entry " << id << " in\n" << po;
        return po;
    }
    std::size_t end = po.find('\n', at);
    while (end != std::string::npos && end + 1 < po.size() && po[end + 1] == '"') end = po.find('\n', end + 1);
    po.replace(at, (end == std::string::npos ? po.size() : end) - at, "msgstr \"" + text + "\"");
    return po;
}

// The PO file with id's entry marked fuzzy, on a flag line of its own.
std::string with_fuzzy(std::string po, const std::string& id)
{
    const std::size_t context = po.find("\nmsgctxt \"" + id + "\"\n");
    if (context == std::string::npos) {
        ADD_FAILURE() << "no entry " << id << " in\n" << po;
        return po;
    }
    po.insert(context + 1, "#, fuzzy\n");
    return po;
}

// The identifiers that stderr's conflict lines name
// ("po/fr.po:12: 1.2: edited on both sides since ...").
std::set<std::string> conflict_ids(const std::string& standard_error)
{
    static const std::string marker = ": edited on both sides";
    std::set<std::string> ids;
    std::size_t at = 0;
    while ((at = standard_error.find(marker, at)) != std::string::npos) {
        const std::size_t line_start = standard_error.rfind('\n', at) + 1;
        const std::size_t id_start = standard_error.rfind(": ", at - 1);
        if (id_start != std::string::npos && id_start >= line_start) {
            ids.insert(standard_error.substr(id_start + 2, at - id_start - 2));
        }
        at += marker.size();
    }
    return ids;
}

// The identifiers that import's line lists as left out for kind ("fuzzy"):
// "N fuzzy (1.2-1.4, 2.1)", the ranges over order (English's identifiers).
std::set<std::string> left_out_ids(const std::string& standard_output, const std::string& kind,
                                   const std::vector<std::string>& order)
{
    std::set<std::string> ids;
    const std::size_t at = standard_output.find(" " + kind + " (");
    if (at == std::string::npos) return ids;
    const std::size_t start = at + kind.size() + 3;
    const std::string list = standard_output.substr(start, standard_output.find(')', start) - start);
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t end = list.find(", ", from);
        if (end == std::string::npos) end = list.size();
        const std::string range = list.substr(from, end - from);
        const std::size_t dash = range.find('-');
        const std::string first = range.substr(0, dash);
        const std::string last = dash == std::string::npos ? first : range.substr(dash + 1);
        const auto begin = std::find(order.begin(), order.end(), first);
        const auto stop = std::find(order.begin(), order.end(), last);
        if (begin == order.end() || stop == order.end() || stop < begin) {
            ADD_FAILURE() << "\"" << range << "\" is not a range of EN's identifiers: " << standard_output;
        } else {
            ids.insert(begin, stop + 1);
        }
        from = end + 2;
    }
    return ids;
}

// ---------------------------------------------------------------------------
// The merge base beside the PO file survives gettext's tools and editors.

// A small project: EN, and FR in CP850 with a typo in 1.2 ("Termine.") and
// a text long enough that PO files wrap it.
const std::vector<std::pair<std::string, std::string>> small_english = {
    {"1.1", "Usage: TANGLOR SPLIT file [size] | TANGLOR JOIN file, where size is in kilobytes"},
    {"1.2", "Done."},
    {"1.3", "Not enough memory."},
    {"2.1", "Cannot open the file"},
    {"2.2", "Disk full"},
};
const std::vector<std::pair<std::string, std::string>> small_french = {
    {"1.1", "Usage : TANGLOR SPLIT fichier [taille] | TANGLOR JOIN fichier, o\xc3\xb9 la taille est en kilo-octets"},
    {"1.2", "Termine."},
    {"1.3", "M\xc3\xa9moire insuffisante."},
    {"2.1", "Impossible d'ouvrir le fichier"},
    {"2.2", "Disque plein"},
};

// An editor's save: every one-line msgstr of more than 20 bytes split in two
// string lines after an empty first one, as editors lay out long texts.
std::string rewrapped_by_editor(const std::string& po)
{
    std::string out;
    std::size_t at = 0;
    while (at < po.size()) {
        std::size_t end = po.find('\n', at);
        if (end == std::string::npos) end = po.size();
        const std::string line = po.substr(at, end - at);
        at = end + 1;
        const std::size_t prefix = std::string("msgstr \"").size();
        if (line.starts_with("msgstr \"") && line.size() > prefix + 21) {
            // Split at a space, so that no UTF-8 sequence or escape is cut.
            const std::size_t space = line.find(' ', prefix + 10);
            if (space != std::string::npos && space + 2 < line.size()) {
                out += "msgstr \"\"\n\"" + line.substr(prefix, space + 1 - prefix) + "\"\n\"" + line.substr(space + 1) +
                       "\n";
                continue;
            }
        }
        out += line + "\n";
    }
    return out;
}

struct Rewrite {
    const char* name;
    const char* program;  // nullptr: the editor's save above
    std::vector<std::string> arguments;
    bool in_place;  // the program writes po/fr.po itself; else its output is the new file
};

// After an export, each tool rewrites po/fr.po; then the maintainer mends 1.2
// in the source and the translator edits 2.2 in the PO file. The import must
// keep both, and the next export carry the mend into the PO file.
TEST(PoMergeBase, SurvivesGettextToolsAndEditors)
{
    const std::vector<Rewrite> rewrites = {
        {"msgcat --sort-output --no-wrap", KALDRUN_MSGCAT, {"--sort-output", "--no-wrap", "po/fr.po"}, false},
        {"msgcat --no-wrap -o", KALDRUN_MSGCAT, {"--no-wrap", "-o", "po/fr.po", "po/fr.po"}, true},
        {"msgattrib --no-wrap", KALDRUN_MSGATTRIB, {"--no-wrap", "po/fr.po"}, false},
        {"msgattrib --clear-obsolete --no-location --width=40", KALDRUN_MSGATTRIB,
         {"--clear-obsolete", "--no-location", "--width=40", "po/fr.po"}, false},
        {"msgmerge --update", KALDRUN_MSGMERGE,
         {"--quiet", "--update", "--previous", "--backup=off", "po/fr.po", "po/tanglor.pot"}, true},
        {"an editor's save", nullptr, {}, true},
    };
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.name);
        ScratchDirectory scratch;
        scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
        scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
        const std::string po = scratch.read_file("po/fr.po").value_or("");

        if (rewrite.program == nullptr) {
            scratch.write_file("po/fr.po", rewrapped_by_editor(po));
        } else {
            const ProgramResult tool = run_program(rewrite.program, rewrite.arguments, scratch.path());
            ASSERT_EQ(tool.exit_status, 0) << tool.standard_error;
            if (!rewrite.in_place) scratch.write_file("po/fr.po", tool.standard_output);
        }
        const std::string rewritten = scratch.read_file("po/fr.po").value_or("");
        EXPECT_NE(rewritten, po) << "the rewrite changed nothing, so it tests nothing";

        std::vector<std::pair<std::string, std::string>> french = small_french;
        french[1].second = "Termin\xc3\xa9.";
        scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, french));
        scratch.write_file("po/fr.po", with_msgstr(rewritten, "2.2", "Le disque est plein"));
        french[4].second = "Le disque est plein";

        const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
        EXPECT_EQ(imported.exit_status, 0) << imported.standard_error;
        EXPECT_TRUE(conflict_ids(imported.standard_error).empty()) << imported.standard_error;
        EXPECT_NE(imported.standard_error.find("kept as edited here since po/fr.po was made: 1.2;"), std::string::npos)
            << imported.standard_error;
        const std::map<std::string, std::string> expected(french.begin(), french.end());
        EXPECT_EQ(source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or("")), expected);

        const ProgramResult again = run_po({"export", "fr"}, scratch.path());
        EXPECT_EQ(again.exit_status, 0) << again.standard_error;
        const std::string carried = scratch.read_file("po/fr.po").value_or("");
        EXPECT_NE(carried.find("msgctxt \"1.2\"\nmsgid \"Done.\"\nmsgstr \"Termin\xc3\xa9.\"\n"), std::string::npos)
            << carried;
    }
}

// A translator who deletes an entry from the PO file takes its translation
// away: with the source edited since, that is an edit on both sides, for
// export as for import, and neither may write anything.
TEST(PoMergeBase, AnEntryDeletedFromThePoFileIsAnEditForExportAsForImport)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    std::vector<std::pair<std::string, std::string>> french = small_french;
    french[1].second = "Termin\xc3\xa9.";
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, french));
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const std::size_t entry = po.rfind("\n\n", po.find("\nmsgctxt \"1.2\"\n")) + 1;
    po.erase(entry, po.find("\n\n", entry) + 1 - entry);
    ASSERT_EQ(po.find("\"1.2\""), std::string::npos) << po;
    scratch.write_file("po/fr.po", po);
    const std::string source = scratch.read_file("NLS/TANGLOR.FR").value_or("");
    const std::string base = scratch.read_file("po/fr.base").value_or("");

    for (const std::vector<std::string>& words : {std::vector<std::string>{"import", "po/fr.po"},
                                                  std::vector<std::string>{"export", "fr"}}) {
        SCOPED_TRACE(words[0]);
        const ProgramResult run = run_po(words, scratch.path());
        EXPECT_EQ(run.exit_status, 1) << run.standard_output;
        EXPECT_EQ(conflict_ids(run.standard_error), std::set<std::string>{"1.2"}) << run.standard_error;
        EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR"), source);
        EXPECT_EQ(scratch.read_file("po/fr.po"), po);
        EXPECT_EQ(scratch.read_file("po/fr.base"), base);
    }
}

// A PO file mailed to a translator before a later export (which carried a
// source fix into po/fr.po) comes back and is copied over po/fr.po: it is
// merged against what it was made from, so the fix since is kept, not
// undone, and the translator's edit is taken.
TEST(PoMergeBase, APoFileSentBeforeALaterExportKeepsTheFixesMadeSince)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    const std::string sent = scratch.read_file("po/fr.po").value_or("");

    std::vector<std::pair<std::string, std::string>> french = small_french;
    french[1].second = "Termin\xc3\xa9.";
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);

    std::string returned = sent;
    const std::string disk_full = "msgstr \"Disque plein\"";
    ASSERT_NE(returned.find(disk_full), std::string::npos) << returned;
    returned.replace(returned.find(disk_full), disk_full.size(), "msgstr \"Le disque est plein\"");
    scratch.write_file("po/fr.po", returned);
    const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
    const std::map<std::string, std::string> texts = source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or(""));
    EXPECT_EQ(texts.at("1.2"), "Termin\xc3\xa9.");
    EXPECT_EQ(texts.at("2.2"), "Le disque est plein");

    // A copy older than every generation the base keeps is merged as if
    // there were no base: the two differing texts are a conflict.
    std::string unknown = returned;
    const std::size_t field = unknown.find("X-Kaldrun-Base: ");
    ASSERT_NE(field, std::string::npos) << unknown;
    unknown.replace(field + 16, 16, "0123456789abcdef");
    french[1].second = "C'est fini.";
    french[4].second = "Le disque est plein";
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, french));
    scratch.write_file("po/fr.po", unknown);
    const ProgramResult refused = run_po({"import", "po/fr.po"}, scratch.path());
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.standard_error.find("1.2: the two differ, and no record"), std::string::npos)
        << refused.standard_error;
    EXPECT_EQ(refused.standard_error.find("2.2:"), std::string::npos) << refused.standard_error;
    EXPECT_NE(refused.standard_error.find("po/fr.po: warning: was written by an export that po/fr.base no longer "
                                          "records"),
              std::string::npos)
        << refused.standard_error;
}

// After an import has taken a translator's edit, the next export finds
// nothing to change: only the generation the PO file names moves on, which
// is no change to tell. A copy of the PO file imported from elsewhere has no
// base beside it, and is told so.
TEST(PoMergeBase, AnExportAfterAnImportChangesNothingAndACopyIsTold)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const std::string disk_full = "msgstr \"Disque plein\"";
    po.replace(po.find(disk_full), disk_full.size(), "msgstr \"Le disque est plein\"");
    scratch.write_file("po/fr.po", po);
    ASSERT_EQ(run_po({"import", "po/fr.po"}, scratch.path()).exit_status, 0);
    const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    EXPECT_NE(exported.standard_output.find("po/fr.po: 5 of 5 messages translated, from NLS/TANGLOR.FR; updated: no "
                                            "change\n"),
              std::string::npos)
        << exported.standard_output;

    scratch.write_file("mail/fr.po", scratch.read_file("po/fr.po").value_or(""));
    const ProgramResult copy = run_po({"import", "mail/fr.po"}, scratch.path());
    EXPECT_EQ(copy.exit_status, 0) << copy.standard_error;
    EXPECT_NE(copy.standard_error.find("mail/fr.po: warning: names a merge base (X-Kaldrun-Base), and there is none "
                                       "beside it (mail/fr.base)"),
              std::string::npos)
        << copy.standard_error;
}

// Two translators with copies of one export: each copy is merged against
// what it was made from, so the second import keeps the first one's edit.
// A copy whose X-Kaldrun-Base field an editor removed cannot say which
// state it was made from once there are several: it is merged without a
// record, with a warning, and a source fix made since is a conflict, not
// undone. A translation marked fuzzy for a changed English, left out by an
// import, comes back when its translator clears the mark in a copy made
// before that import.
TEST(PoMergeBase, CopiesOfOneExportEachMergeAgainstWhatTheyWereMadeFrom)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    const std::string exported = scratch.read_file("po/fr.po").value_or("");
    const auto with = [](std::string po, const std::string& from, const std::string& to) {
        const std::size_t at = po.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) po.replace(at, from.size(), to);
        return po;
    };
    const auto texts = [&] { return source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or("")); };

    scratch.write_file("po/fr.po", with(exported, "msgstr \"Termine.\"", "msgstr \"Fini (Alice).\""));
    ASSERT_EQ(run_po({"import", "po/fr.po"}, scratch.path()).exit_status, 0);
    scratch.write_file("po/fr.po", with(exported, "msgstr \"Disque plein\"", "msgstr \"Disque plein (Bob)\""));
    const ProgramResult bob = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(bob.exit_status, 0) << bob.standard_error;
    EXPECT_EQ(texts().at("1.2"), "Fini (Alice).");
    EXPECT_EQ(texts().at("2.2"), "Disque plein (Bob)");

    // A copy without the field, and a source fix made since.
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    std::string no_field = scratch.read_file("po/fr.po").value_or("");
    const std::size_t field = no_field.find("\"X-Kaldrun-Base: ");
    ASSERT_NE(field, std::string::npos);
    no_field.erase(field, no_field.find('\n', field) + 1 - field);
    std::vector<std::pair<std::string, std::string>> french = small_french;
    french[1].second = "Fini (Alice), relu.";
    french[4].second = "Disque plein (Bob)";
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    scratch.write_file("po/fr.po", no_field);
    const std::string source_before = scratch.read_file("NLS/TANGLOR.FR").value_or("");
    const ProgramResult fieldless = run_po({"import", "po/fr.po"}, scratch.path());
    EXPECT_EQ(fieldless.exit_status, 1);
    EXPECT_NE(fieldless.standard_error.find("po/fr.po: warning: names no merge base (its X-Kaldrun-Base field is gone)"),
              std::string::npos)
        << fieldless.standard_error;
    EXPECT_NE(fieldless.standard_error.find("1.2: the two differ"), std::string::npos) << fieldless.standard_error;
    EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR"), source_before);
}

TEST(PoMergeBase, AReviewInACopyMadeBeforeAnImportComesBack)
{
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
    scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    std::vector<std::pair<std::string, std::string>> english = small_english;
    english[1].second = "All done.";
    scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, english));
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    const std::string sent = scratch.read_file("po/fr.po").value_or("");
    ASSERT_NE(sent.find("#, fuzzy, c-format\n#| msgid \"Done.\"\n"), std::string::npos) << sent;

    const ProgramResult left_out = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(left_out.exit_status, 0) << left_out.standard_error;
    EXPECT_NE(left_out.standard_output.find("1 fuzzy (1.2)"), std::string::npos) << left_out.standard_output;
    EXPECT_FALSE(source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or("")).contains("1.2"));

    std::string reviewed = sent;
    const std::string mark = "fuzzy, c-format\n#| msgid \"Done.\"\n";
    reviewed.replace(reviewed.find(mark), mark.size(), "c-format\n");
    scratch.write_file("po/fr.po", reviewed);
    const ProgramResult back = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(back.exit_status, 0) << back.standard_error;
    EXPECT_EQ(source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or("")).at("1.2"), "Termine.");
}

// An import names the generation it writes in the PO file, also when the
// field cannot be changed in place (msgcat split it over two strings) or an
// editor dropped it: the next round then merges against what the import
// left, and a translator who puts a text back is heard.
TEST(PoMergeBase, AnImportNamesItsGenerationHoweverTheFieldIsWritten)
{
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split ? "split by msgcat" : "dropped by an editor");
        ScratchDirectory scratch;
        scratch.write_file("NLS/TANGLOR.EN", source_bytes("English", false, small_english));
        scratch.write_file("NLS/TANGLOR.FR", source_bytes("French", true, small_french));
        ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
        if (split) {
            const ProgramResult cat =
                run_program(KALDRUN_MSGCAT, {"--width=22", "-o", "po/fr.po", "po/fr.po"}, scratch.path());
            ASSERT_EQ(cat.exit_status, 0) << cat.standard_error;
            ASSERT_NE(scratch.read_file("po/fr.po").value_or("").find("\"X-Kaldrun-Base: \"\n"), std::string::npos);
        } else {
            std::string po = scratch.read_file("po/fr.po").value_or("");
            const std::size_t field = po.find("\"X-Kaldrun-Base: ");
            ASSERT_NE(field, std::string::npos);
            po.erase(field, po.find('\n', field) + 1 - field);
            scratch.write_file("po/fr.po", po);
        }
        std::string po = scratch.read_file("po/fr.po").value_or("");
        const std::string done = "\"Termine.\"";
        ASSERT_NE(po.find(done), std::string::npos) << po;
        po.replace(po.find(done), done.size(), "\"Fini.\"");
        scratch.write_file("po/fr.po", po);
        const ProgramResult first = run_po({"import", "po/fr.po"}, scratch.path());
        ASSERT_EQ(first.exit_status, 0) << first.standard_error;
        EXPECT_NE(first.standard_error.find("po/fr.po: note: laid out anew to name its merge base"), std::string::npos)
            << first.standard_error;

        // The translator puts the old text back.
        po = scratch.read_file("po/fr.po").value_or("");
        EXPECT_EQ(po.find("X-Kaldrun-Base"), po.rfind("X-Kaldrun-Base")) << po;
        ASSERT_NE(po.find("\"Fini.\""), std::string::npos) << po;
        po.replace(po.find("\"Fini.\""), 7, done);
        scratch.write_file("po/fr.po", po);
        const ProgramResult second = run_po({"import", "po/fr.po"}, scratch.path());
        ASSERT_EQ(second.exit_status, 0) << second.standard_error;
        EXPECT_EQ(source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or("")).at("1.2"), "Termine.");
    }
}

// ---------------------------------------------------------------------------
// Seeded random edits on both sides: none may be lost without a conflict.

enum class Edit { none, change, remove, add, fuzzy };

struct Message {
    std::string id;
    std::string english;
    std::optional<std::string> french;  // the source's text when exported
    Edit source_edit = Edit::none;
    std::optional<std::string> source_after;  // the source's text after its edit
    Edit po_edit = Edit::none;
    std::string po_after;  // the PO file's msgstr after its edit
    bool po_fuzzy_after = false;
    bool english_changed = false;
    // The text each side holds as a translation to use, after the edits.
    std::optional<std::string> po_usable() const
    {
        return po_after.empty() || po_fuzzy_after ? std::nullopt : std::optional<std::string>(po_after);
    }
    bool conflicting() const
    {
        return source_edit != Edit::none && po_edit != Edit::none && source_after != po_usable();
    }
};

// A French text of a few words, some with accents; tag makes it unique, so
// that an edited text never equals another by chance.
std::string french_text(std::mt19937& random, unsigned tag)
{
    static const std::vector<std::string> words = {
        "le", "fichier", "disque", "plein", "ouvrir", "m\xc3\xa9moire", "\xc3\xa9" "crire", "d\xc3\xa9j\xc3\xa0",
        "fran\xc3\xa7" "ais", "c\xc3\xb4t\xc3\xa9", "\xc3\x89tat", "t\xc3\xaate", "\xc3\xa2ge", "\xc3\xaele", "K\xc3\xbc" "bel",
        "lecteur", "r\xc3\xa8gle"};
    std::string text;
    for (unsigned count = 1 + random() % 4; count > 0; --count) text += words[random() % words.size()] + " ";
    return text + "v" + std::to_string(tag);
}

// The msgstr (one line) and fuzzy flag of id's entry in an exported PO file.
std::optional<std::pair<std::string, bool>> po_translation(const std::string& po, const std::string& id)
{
    const std::size_t context = po.find("\nmsgctxt \"" + id + "\"\n");
    const std::size_t at = msgstr_of(po, id);
    if (context == std::string::npos || at == std::string::npos) return std::nullopt;
    const std::size_t entry_start = po.rfind("\n\n", context);
    const bool fuzzy = po.substr(entry_start, context - entry_start).find("#, fuzzy") != std::string::npos;
    const std::size_t start = at + std::string("msgstr \"").size();
    return std::pair{po.substr(start, po.find('\n', start) - 1 - start), fuzzy};
}

struct Run {
    std::vector<std::string> words;
    std::vector<std::string> writes;  // the files it writes
};

// One seed's story: a generated project exported, edited on both sides (and
// sometimes in English), then exported and imported in either order, or
// imported only. Every edit must be in the final source (a fuzzy mark: the
// message left out and listed as fuzzy), or named in a conflict of a run
// that wrote nothing; conflicts are exactly the messages edited on both
// sides to different texts.
void check_seed(unsigned seed)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    unsigned tag = 0;

    std::vector<Message> messages;
    std::set<std::pair<unsigned, unsigned>> ids;
    for (unsigned count = 16 + random() % 8; ids.size() < count;) ids.emplace(1 + random() % 4, random() % 40);
    for (const auto& [major, minor] : ids) {
        Message message;
        message.id = std::to_string(major) + "." + std::to_string(minor);
        message.english = "Message " + std::to_string(major) + " " + std::to_string(minor) + " v" + std::to_string(++tag);
        if (random() % 10 < 6) message.french = french_text(random, ++tag);
        messages.push_back(message);
    }
    const auto english_source = [&] {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const Message& message : messages) lines.emplace_back(message.id, message.english);
        return source_bytes("English", false, lines);
    };
    const auto french_source = [&](bool edited) {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const Message& message : messages) {
            const std::optional<std::string>& text = edited ? message.source_after : message.french;
            if (text) lines.emplace_back(message.id, *text);
        }
        return source_bytes("French", true, lines);
    };

    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", english_source());
    scratch.write_file("NLS/TANGLOR.FR", french_source(false));
    const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;

    // The edits: each message edited on either side with the same chance,
    // which differs from seed to seed, so that some seeds see no conflict.
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const unsigned percent = std::vector<unsigned>{5, 15, 30}[random() % 3];
    for (Message& message : messages) {
        message.source_after = message.french;
        message.po_after = message.french.value_or("");
        if (random() % 100 < percent) {
            if (!message.french) message.source_edit = Edit::add;
            else message.source_edit = random() % 3 == 0 ? Edit::remove : Edit::change;
            message.source_after = message.source_edit == Edit::remove ? std::nullopt
                                                                       : std::optional(french_text(random, ++tag));
        }
        if (random() % 100 < percent) {
            if (!message.french) message.po_edit = Edit::add;
            else message.po_edit = random() % 3 == 0 ? Edit::fuzzy : Edit::change;
            if (message.po_edit == Edit::fuzzy) {
                message.po_fuzzy_after = true;
                po = with_fuzzy(po, message.id);
            } else {
                message.po_after = french_text(random, ++tag);
                po = with_msgstr(po, message.id, message.po_after);
            }
        }
    }
    // Sometimes English changes too: a message neither side edited, which
    // both translate, gets new words, and a message is added.
    if (random() % 3 == 0) {
        for (Message& message : messages) {
            if (message.source_edit == Edit::none && message.po_edit == Edit::none && message.french &&
                random() % 4 == 0) {
                message.english_changed = true;
                message.english += " (reworded)";
            }
        }
        Message added;
        added.id = "9.1";
        added.english = "A new message";
        messages.push_back(added);
    }
    scratch.write_file("NLS/TANGLOR.EN", english_source());
    scratch.write_file("NLS/TANGLOR.FR", french_source(true));
    scratch.write_file("po/fr.po", po);

    std::set<std::string> expected_conflicts;
    for (const Message& message : messages) {
        if (message.conflicting()) expected_conflicts.insert(message.id);
    }
    std::vector<std::string> order;
    for (const Message& message : messages) order.push_back(message.id);

    const Run export_run{{"export", "fr"}, {"po/fr.po", "po/fr.base"}};
    const Run import_run{{"import", "po/fr.po"}, {"NLS/TANGLOR.FR", "po/fr.base"}};
    const unsigned story = random() % 3;
    std::vector<Run> runs;
    if (story == 0) runs = {export_run, import_run};
    else if (story == 1) runs = {import_run, export_run};
    else runs = {import_run};
    const bool exported_first = story == 0;

    std::set<std::string> conflicted;
    bool all_succeeded = true;
    std::string import_output;  // of an import that wrote the source
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const Run& run = runs[index];
        SCOPED_TRACE(run.words[0]);
        std::map<std::string, std::optional<std::string>> before;
        for (const std::string& name : run.writes) before[name] = scratch.read_file(name);
        const ProgramResult result = run_po(run.words, scratch.path());
        const std::set<std::string> conflicts = conflict_ids(result.standard_error);
        ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 1) << result.standard_error;
        if (result.exit_status == 1) {
            EXPECT_FALSE(conflicts.empty()) << "a failure that names no conflict:\n" << result.standard_error;
            for (const std::string& name : run.writes) {
                EXPECT_EQ(scratch.read_file(name), before[name]) << name << " written by a run that failed";
            }
        }
        for (const std::string& id : conflicts) {
            EXPECT_TRUE(expected_conflicts.contains(id)) << id << " reported as edited on both sides:\n"
                                                         << result.standard_error;
        }
        if (index == 0) {
            EXPECT_EQ(conflicts, expected_conflicts) << result.standard_error;
        } else if (all_succeeded) {
            // Once the two are brought together, the next run finds nothing
            // to settle.
            EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        }
        if (result.exit_status != 0) all_succeeded = false;
        if (run.words[0] == "import" && result.exit_status == 0) import_output = result.standard_output;
        conflicted.insert(conflicts.begin(), conflicts.end());
    }

    const std::map<std::string, std::string> final_source =
        source_texts(scratch.read_file("NLS/TANGLOR.FR").value_or(""));
    const std::string final_po = scratch.read_file("po/fr.po").value_or("");
    const std::set<std::string> fuzzy = left_out_ids(import_output, "fuzzy", order);
    const std::set<std::string> stale = left_out_ids(import_output, "stale", order);
    const auto source_text = [&](const std::string& id) {
        const auto found = final_source.find(id);
        return found == final_source.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const bool imported = !import_output.empty();
    for (const Message& message : messages) {
        SCOPED_TRACE("message " + message.id);
        if (conflicted.contains(message.id)) continue;
        if (message.source_edit != Edit::none) {
            EXPECT_EQ(source_text(message.id), message.source_after) << "the source's edit is lost";
        }
        if (message.po_edit != Edit::none && imported) {
            if (message.po_edit == Edit::fuzzy) {
                EXPECT_EQ(source_text(message.id), std::nullopt) << "a fuzzy entry imported";
                EXPECT_TRUE(fuzzy.contains(message.id)) << import_output;
            } else {
                EXPECT_EQ(source_text(message.id), message.po_after) << "the PO file's edit is lost";
            }
        } else if (message.po_edit != Edit::none) {
            // The import wrote nothing: the edit must still be in the PO file.
            const std::optional<std::pair<std::string, bool>> now = po_translation(final_po, message.id);
            ASSERT_TRUE(now) << final_po;
            EXPECT_EQ(now->first, message.po_after) << "the PO file's edit is lost";
            EXPECT_EQ(now->second, message.po_fuzzy_after) << "the PO file's fuzzy mark is lost";
        }
        if (!all_succeeded) continue;
        if (message.english_changed) {
            // Exported first: fuzzy until reviewed, and so left out. Imported
            // first: the translation is of the old English, so the source
            // keeps its own.
            if (exported_first) {
                EXPECT_EQ(source_text(message.id), std::nullopt);
                EXPECT_TRUE(fuzzy.contains(message.id)) << import_output;
            } else {
                EXPECT_EQ(source_text(message.id), message.french);
                EXPECT_TRUE(stale.contains(message.id)) << import_output;
            }
        } else if (message.source_edit == Edit::none && message.po_edit == Edit::none) {
            EXPECT_EQ(source_text(message.id), message.french) << "a message that no one edited changed";
        }
        // An export after the import carries the source into the PO file.
        if (story == 1 && source_text(message.id) && !message.english_changed) {
            EXPECT_EQ(po_translation(final_po, message.id), std::pair(*source_text(message.id), false));
        }
    }
}

TEST(PoMergeProperty, NoEditIsLostWithoutAConflictNamingIt)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        check_seed(seed);
        if (testing::Test::HasFatalFailure()) return;
    }
}

} // namespace
