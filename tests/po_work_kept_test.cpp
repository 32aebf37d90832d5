// kaldrun-po run for real on files that already hold someone's work in a
// form the tool must not write over: a source that is, through a link,
// English's; a source that exists but cannot be opened; a PO file far too
// large to be one; and a source taken through many rounds of imports.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace fs = std::filesystem;

namespace {

ProgramResult run_po(const std::vector<std::string>& words, const fs::path& directory)
{
    return run_program(KALDRUN_PO_BINARY, words, directory);
}

void copy_example(const ScratchDirectory& scratch)
{
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
}

// A PO file for DE whose every entry translates English's text to itself
// with "DE " before it, as a translator's finished file would.
std::string translated_german_po(std::string po)
{
    for (std::size_t at = po.find("\nmsgid \""); at != std::string::npos; at = po.find("\nmsgid \"", at + 1)) {
        const std::size_t text = at + 8;
        const std::string english = po.substr(text, po.find('\n', text) - text - 1);
        const std::size_t translation = po.find("\nmsgstr \"\"", text);
        if (english.empty() || translation == std::string::npos) continue;
        po.replace(translation, 10, "\nmsgstr \"DE " + english + "\"");
    }
    return po;
}

// po with a fuzzy mark on the entries of the contexts given.
std::string with_fuzzy(std::string po, const std::vector<std::string>& contexts)
{
    for (const std::string& context : contexts) {
        const std::string keyword = "msgctxt \"" + context + "\"";
        const std::size_t at = po.find(keyword);
        if (at != std::string::npos) po.insert(at, "#, fuzzy\n");
    }
    return po;
}

std::string without_fuzzy(std::string po)
{
    for (std::size_t at = po.find("#, fuzzy\n"); at != std::string::npos; at = po.find("#, fuzzy\n")) po.erase(at, 9);
    return po;
}

#if !defined(_WIN32)

// A source linked to English's file, by either end or a hard link: an
// import writes nothing, and the error names English's source.
TEST(PoWorkKept, ImportRefusesASourceThatIsEnglishsFile)
{
    enum class Link { german_to_english, english_to_german, hard };
    for (const Link link : {Link::german_to_english, Link::english_to_german, Link::hard}) {
        SCOPED_TRACE(static_cast<int>(link));
        ScratchDirectory scratch;
        copy_example(scratch);
        const fs::path nls = scratch.path() / "NLS";
        switch (link) {
        case Link::german_to_english:
            fs::create_symlink("TANGLOR.EN", nls / "TANGLOR.DE");
            break;
        case Link::english_to_german:
            fs::rename(nls / "TANGLOR.EN", nls / "TANGLOR.DE");
            fs::create_symlink("TANGLOR.DE", nls / "TANGLOR.EN");
            break;
        case Link::hard:
            fs::create_hard_link(nls / "TANGLOR.EN", nls / "TANGLOR.DE");
            break;
        }
        ASSERT_EQ(run_po({"export", "de"}, scratch.path()).exit_status, 0);
        scratch.write_file("po/de.po", translated_german_po(scratch.read_file("po/de.po").value_or("")));
        const std::map<std::string, std::string> before = files_under(scratch.path(), true);

        const ProgramResult imported = run_po({"import", "po/de.po"}, scratch.path());
        EXPECT_EQ(imported.exit_status, 1);
        EXPECT_EQ(imported.standard_output, "");
        EXPECT_EQ(imported.standard_error,
                  "kaldrun-po: NLS/TANGLOR.DE: error: is the same file as NLS/TANGLOR.EN (a link): importing would "
                  "write this translation over English; make it a file of its own (a copy of NLS/TANGLOR.EN, or none "
                  "at all) and import again\nkaldrun-po: po/de.po: error: nothing imported: 1 error\n");
        EXPECT_EQ(files_under(scratch.path(), true), before);
    }
}

// A source that another language's name links to (a placeholder "start
// from French") is both languages' file: importing either would write it
// for both, so neither is written, whether given together or alone.
TEST(PoWorkKept, ImportRefusesTwoLanguagesOfOneFile)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    fs::create_symlink("TANGLOR.FR", scratch.path() / "NLS/TANGLOR.BE");
    ASSERT_EQ(run_po({"export", "fr", "be"}, scratch.path()).exit_status, 0);
    std::string belgian = scratch.read_file("po/be.po").value_or("");
    const std::string done = "msgstr \"Termin\xc3\xa9.\"";
    ASSERT_NE(belgian.find(done), std::string::npos);
    belgian.replace(belgian.find(done), done.size(), "msgstr \"C'est fini.\"");
    scratch.write_file("po/be.po", belgian);
    const std::map<std::string, std::string> before = files_under(scratch.path(), true);

    for (const std::vector<std::string>& words : {std::vector<std::string>{"import", "po/fr.po", "po/be.po"},
                                                 std::vector<std::string>{"import", "po/be.po"}}) {
        const ProgramResult imported = run_po(words, scratch.path());
        EXPECT_EQ(imported.exit_status, 1);
        EXPECT_NE(imported.standard_error.find("NLS/TANGLOR.BE: error: is the same file as NLS/TANGLOR.FR (a link): importing "
                                               "would write this translation into both languages"),
                  std::string::npos)
            << imported.standard_error;
        EXPECT_EQ(files_under(scratch.path(), true), before);
    }
}

// A PO file or the template that is, through a link, a language source:
// export writes nothing through it.
TEST(PoWorkKept, ExportWritesNoPoFileOverASource)
{
    for (const char* po_name : {"tanglor.pot", "fr.po", "fr.base"}) {
        SCOPED_TRACE(po_name);
        ScratchDirectory scratch;
        copy_example(scratch);
        fs::create_directories(scratch.path() / "po");
        fs::create_symlink("../NLS/TANGLOR.EN", scratch.path() / "po" / po_name);
        const std::map<std::string, std::string> before = files_under(scratch.path(), true);
        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        EXPECT_EQ(exported.exit_status, 1);
        // A PO file or merge base is read first, and English's source is no
        // PO file; the template is only written.
        if (std::string(po_name) == "tanglor.pot") {
            EXPECT_NE(exported.standard_error.find(
                          "po/tanglor.pot: error: is the same file as the language source NLS/TANGLOR.EN (a link)"),
                      std::string::npos)
                << exported.standard_error;
        }
        EXPECT_EQ(scratch.read_file("NLS/TANGLOR.EN"), before.at("NLS/TANGLOR.EN"));
    }
}

// The template, written first, is no way onto a translator's PO file or
// merge base, of a language exported later or not at all; nor is one
// language's merge base a way onto another's PO file.
TEST(PoWorkKept, NoWriteReachesAnotherTranslatorsFile)
{
    struct Case {
        const char* link;
        const char* target;
        std::vector<std::string> words;
    };
    for (const Case& test : {Case{"po/tanglor.pot", "fr.po", {"export"}},
                             Case{"po/tanglor.pot", "fr.po", {"export", "pl"}},
                             Case{"po/tanglor.pot", "fr.base", {"export", "pl"}},
                             Case{"po/pl.base", "fr.po", {"import", "po/pl.po"}},
                             Case{"po/pl.base", "fr.po", {"export", "pl"}}}) {
        SCOPED_TRACE(std::string(test.link) + " -> " + test.target + " on " + test.words.back());
        ScratchDirectory scratch;
        copy_example(scratch);
        ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
        // A translator's edit, not imported yet.
        std::string french = scratch.read_file("po/fr.po").value_or("");
        const std::string done = "msgstr \"Termin\xc3\xa9.\"";
        ASSERT_NE(french.find(done), std::string::npos);
        french.replace(french.find(done), done.size(), "msgstr \"C'est fini.\"");
        scratch.write_file("po/fr.po", french);
        fs::remove(scratch.path() / test.link);
        fs::create_symlink(test.target, scratch.path() / test.link);
        const std::string target_before = scratch.read_file(fs::path("po") / test.target).value_or("");

        const ProgramResult run = run_po(test.words, scratch.path());
        EXPECT_EQ(run.exit_status, 1);
        // A merge base is read before it is written: one that is a PO file
        // is refused as no record before the guard is reached.
        const std::string told = std::string(test.words[0]) == "import" || std::string(test.link) == "po/pl.base"
                                     ? "po/pl.base:2: error: this line is not as kaldrun-po writes it"
                                     : std::string(test.link) + ": error: is the same file as po/" + test.target +
                                           " (a link)";
        EXPECT_NE(run.standard_error.find(told), std::string::npos) << run.standard_error;
        EXPECT_EQ(scratch.read_file(fs::path("po") / test.target).value_or(""), target_before);
    }
}

// What only looks like a source is none: PO files written into NLS, a
// source that links to a versioned file, a hard-linked backup. A normal
// cycle goes on.
TEST(PoWorkKept, NamesThatAreNoSourceRefuseNothing)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export", "-o", "NLS"}, scratch.path()).exit_status, 0);
    const ProgramResult again = run_po({"export", "-o", "NLS"}, scratch.path());
    EXPECT_EQ(again.exit_status, 0) << again.standard_error;
    const fs::path nls = scratch.path() / "NLS";
    fs::rename(nls / "TANGLOR.FR", nls / "TANGLOR.FR.v2");
    fs::create_symlink("TANGLOR.FR.v2", nls / "TANGLOR.FR");
    fs::create_hard_link(nls / "TANGLOR.PL", nls / "TANGLOR.PL.bak");
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    const ProgramResult imported = run_po({"import", "po/fr.po", "po/pl.po"}, scratch.path());
    EXPECT_EQ(imported.exit_status, 0) << imported.standard_error;
}

// Nothing is written over what is no regular file, reached through a link
// or not: a device, a FIFO, a link to nothing.
TEST(PoWorkKept, NothingIsWrittenOverWhatIsNoRegularFile)
{
    struct Case {
        const char* name;
        const char* path;
        std::vector<std::string> words;
    };
    for (const Case& test : {Case{"template to a device", "po/tanglor.pot", {"export", "fr"}},
                             Case{"PO file to a device", "po/fr.po", {"export", "fr"}},
                             Case{"source to a device", "NLS/TANGLOR.DE", {"import", "--force", "po/de.po"}},
                             Case{"PO file to nothing", "po/fr.po", {"export", "fr"}},
                             Case{"source to nothing", "NLS/TANGLOR.DE", {"import", "po/de.po"}},
                             Case{"FIFO as merge base", "po/fr.base", {"export", "fr"}}}) {
        SCOPED_TRACE(test.name);
        ScratchDirectory scratch;
        copy_example(scratch);
        scratch.write_file("po/de.po", "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
                                       "msgctxt \"2.1\"\nmsgid \"Cannot open file %s\"\nmsgstr \"Datei %s fehlt\"\n");
        const fs::path path = scratch.path() / test.path;
        const std::string name = test.name;
        if (name.ends_with("to a device")) {
            // A device of the test's own, never the system's /dev/null: a
            // fault here as root would replace that with a file.
            const fs::path device = scratch.path() / "null-device";
            if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);  // no right to make a device: a FIFO serves
            }
            fs::create_symlink(device, path);
        } else if (name.ends_with("to nothing")) {
            fs::create_symlink("/nonexistent/kaldrun/file", path);
        } else {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        const std::map<std::string, std::string> before = files_under(scratch.path(), true);
        const ProgramResult run = run_po(test.words, scratch.path());
        EXPECT_EQ(run.exit_status, 1) << run.standard_error;
        // Export writes the template, and the files of fr are refused; or the
        // template is refused, and the files of fr are written.
        std::map<std::string, std::string> after = files_under(scratch.path(), true);
        if (!before.contains("po/tanglor.pot")) after.erase("po/tanglor.pot");
        if (name.starts_with("template")) {
            for (const char* written : {"po/fr.po", "po/fr.base"}) after.erase(written);
        }
        EXPECT_EQ(after, before);
        EXPECT_TRUE(fs::is_symlink(path) || fs::is_fifo(path));
    }
}

// Only "no such file" makes a new language: a source that is there but
// cannot be opened (a link loop here; permissions, too many open files or
// an I/O error alike) is an error, and nothing is written in its place.
TEST(PoWorkKept, SourceThatCannotBeOpenedIsNoNewLanguage)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    fs::rename(scratch.path() / "NLS/TANGLOR.FR", scratch.path() / "NLS/FRENCH.TXT");
    fs::create_symlink("TANGLOR.FR", scratch.path() / "NLS/TANGLOR.FR");
    const std::map<std::string, std::string> before = files_under(scratch.path(), true);

    const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
    EXPECT_EQ(imported.exit_status, 1);
    EXPECT_EQ(imported.standard_error,
              "kaldrun-po: NLS/TANGLOR.FR: error: cannot open: Too many levels of symbolic links\n"
              "kaldrun-po: po/fr.po: error: nothing imported: 1 error\n");
    const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_NE(exported.standard_error.find(
                  "kaldrun-po: NLS/TANGLOR.FR: error: cannot open: Too many levels of symbolic links\n"),
              std::string::npos);
    EXPECT_EQ(files_under(scratch.path(), true), before);
}

// Without English nothing is exported or imported, whether its source is
// missing or there but cannot be opened: the error gives the system's
// reason, and each PO file of an import ends with its failed-import line.
TEST(PoWorkKept, EnglishThatCannotBeOpenedStopsEveryRun)
{
    struct Case {
        const char* name;
        bool link_loop;
        const char* english_error;
    };
    const Case cases[] = {
        {"missing", false,
         "kaldrun-po: NLS/TANGLOR.EN: error: cannot open: No such file or directory; the PO files are made from "
         "the English messages, and read against them\n"},
        {"link loop", true, "kaldrun-po: NLS/TANGLOR.EN: error: cannot open: Too many levels of symbolic links\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        copy_example(scratch);
        ASSERT_EQ(run_po({"export", "fr", "pl"}, scratch.path()).exit_status, 0);
        fs::remove(scratch.path() / "NLS/TANGLOR.EN");
        if (c.link_loop) fs::create_symlink("TANGLOR.EN", scratch.path() / "NLS/TANGLOR.EN");
        const std::map<std::string, std::string> before = files_under(scratch.path(), true);

        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        EXPECT_EQ(exported.exit_status, 1);
        EXPECT_EQ(exported.standard_error,
                  std::string(c.english_error) + "kaldrun-po: po/tanglor.pot: error: not written: 1 error\n");
        const ProgramResult imported = run_po({"import", "po/fr.po", "po/pl.po"}, scratch.path());
        EXPECT_EQ(imported.exit_status, 1);
        EXPECT_EQ(imported.standard_error, std::string(c.english_error) +
                                               "kaldrun-po: po/fr.po: error: nothing imported: 1 error\n"
                                               "kaldrun-po: po/pl.po: error: nothing imported: 1 error\n");
        EXPECT_EQ(files_under(scratch.path(), true), before);
    }
}

// -o naming something in the way is told for what is in the way, not for
// mkdir's "File exists"; a directory that cannot be made is told with
// mkdir's reason. Nothing is written.
TEST(PoWorkKept, OutputDirectoryInTheWayIsToldForWhatItIs)
{
    struct Case {
        const char* name;
        const char* link_target;  // of a symbolic link at "out"; nullptr: a plain file there
        const char* directory;    // given to -o
        const char* error;
    };
    const Case cases[] = {
        {"link loop", "out", "out",
         "out: error: is a symbolic link that cannot be followed: Too many levels of symbolic links; give -o the "
         "directory to write the PO files into"},
        {"link to nothing", "missing", "out",
         "out: error: is a symbolic link to nothing: give -o the directory to write the PO files into, or make the "
         "one it names"},
        {"link to a file", "NLS/TANGLOR.FR", "out",
         "out: error: is not a directory: give -o the directory to write the PO files into"},
        {"plain file", nullptr, "out", "out: error: is not a directory: give -o the directory to write the PO files into"},
        {"missing parent", "missing", "nowhere/po",
         "nowhere/po: error: cannot create this directory: No such file or directory (its parent must exist and be "
         "writable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        copy_example(scratch);
        if (c.link_target != nullptr) {
            fs::create_symlink(c.link_target, scratch.path() / "out");
        } else {
            scratch.write_file("out", "");
        }
        const std::map<std::string, std::string> before = files_under(scratch.path(), true);
        const ProgramResult exported = run_po({"export", "-o", c.directory, "fr"}, scratch.path());
        EXPECT_EQ(exported.exit_status, 1);
        EXPECT_EQ(exported.standard_error, std::string("kaldrun-po: ") + c.error + "\n");
        EXPECT_EQ(files_under(scratch.path(), true), before);
    }
}

// A PO file that exists but cannot be opened is no new PO file: export
// brings nothing up to date over it.
TEST(PoWorkKept, PoFileThatCannotBeOpenedIsNotWrittenOver)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    fs::create_directories(scratch.path() / "po");
    fs::create_symlink("fr.po", scratch.path() / "po/fr.po");
    const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_NE(exported.standard_error.find("kaldrun-po: po/fr.po: error: cannot open: Too many levels of symbolic links\n"),
              std::string::npos)
        << exported.standard_error;
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "po/fr.po"));
}

#endif

// A file that is not there at all is a new one, not one whose every entry
// was deleted: a removed source takes the PO file's translations back, and
// an emptied PO file is made anew from the source.
TEST(PoWorkKept, RemovedSourceOrEmptiedPoFileIsMadeAnew)
{
    for (const bool remove_source : {true, false}) {
        SCOPED_TRACE(remove_source ? "source removed" : "PO file emptied");
        ScratchDirectory scratch;
        copy_example(scratch);
        ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
        const std::string po = scratch.read_file("po/fr.po").value_or("");
        const std::string source = scratch.read_file("NLS/TANGLOR.FR").value_or("");
        if (remove_source) fs::remove(scratch.path() / "NLS/TANGLOR.FR");
        else scratch.write_file("po/fr.po", "");

        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
        EXPECT_NE(exported.standard_output.find("po/fr.po: 13 of 13 messages translated"), std::string::npos)
            << exported.standard_output;
        EXPECT_EQ(scratch.read_file("po/fr.po").value_or("").find("fuzzy"), std::string::npos);
        const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
        ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
        EXPECT_NE(imported.standard_output.find("NLS/TANGLOR.FR: 13 messages from po/fr.po"), std::string::npos)
            << imported.standard_output;
        if (!remove_source) {
            EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR"), source);
        }
    }
}

// A PO file that holds comments or a header but no message is no file of
// deleted translations: export refuses it, and says how to have it made
// anew; one saved in other case is named, not passed over.
TEST(PoWorkKept, PoFileWithoutMessagesOrInOtherCaseIsNotPassedOver)
{
    struct Case {
        const char* name;
        const char* file;
        const char* bytes;
        const char* error;
    };
    for (const Case& test :
         {Case{"comments only", "po/fr.po", "# credits: Jeanne\n",
               "po/fr.po: error: holds no messages (a header or comments at most)"},
          Case{"header only", "po/fr.po", "msgid \"\"\nmsgstr \"Language: fr\\n\"\n",
               "po/fr.po: error: holds no messages (a header or comments at most)"},
          Case{"other case", "po/FR.po", "msgid \"\"\nmsgstr \"Language: fr\\n\"\n",
               "po/fr.po: error: no such file, but FR.po beside it differs from its name only in case"}}) {
        SCOPED_TRACE(test.name);
        ScratchDirectory scratch;
        copy_example(scratch);
        scratch.write_file(test.file, test.bytes);
        const std::map<std::string, std::string> before = files_under(scratch.path() / "po", true);
        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        EXPECT_EQ(exported.exit_status, 1);
        EXPECT_NE(exported.standard_error.find(test.error), std::string::npos) << exported.standard_error;
        std::map<std::string, std::string> after = files_under(scratch.path() / "po", true);
        after.erase("tanglor.pot");
        EXPECT_EQ(after, before);
    }
}

// A file larger than any PO file is refused before it is read into memory
// (a sparse file: no disk is used).
TEST(PoWorkKept, PoFileOverTheLimitIsRefused)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    scratch.write_file("po/fr.po", "");
    fs::resize_file(scratch.path() / "po/fr.po", (std::uintmax_t{64} << 20) + 1);
    const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
    EXPECT_EQ(imported.exit_status, 1);
    EXPECT_EQ(imported.standard_error,
              "kaldrun-po: po/fr.po: error: is larger than 64 MiB, the most kaldrun-po reads: is it a PO file?\n"
              "kaldrun-po: po/fr.po: error: nothing imported: 1 error\n");
}

// Rounds of imports in which the first messages are fuzzy and then
// reviewed give, each round, the source that one import of the last PO
// file gives: no line of the layout is added twice.
TEST(PoWorkKept, RoundsOfImportsGiveWhatOneImportGives)
{
    struct Story {
        const char* name;
        std::vector<std::string> export_words;
    };
    for (const Story& story : {Story{"FR, with its own comments", {"export", "fr"}},
                               Story{"DE, a new language with English's", {"export", "de", "--charset", "DE=CP850"}}}) {
        SCOPED_TRACE(story.name);
        const bool german = story.export_words[1] == "de";
        const std::string code = story.export_words[1];
        const std::string po_path = "po/" + code + ".po";
        const std::string source_path = german ? "NLS/TANGLOR.DE" : "NLS/TANGLOR.FR";

        ScratchDirectory start;
        copy_example(start);
        ASSERT_EQ(run_po(story.export_words, start.path()).exit_status, 0);
        std::string po = start.read_file(po_path).value_or("");
        if (german) po = translated_german_po(po);

        ScratchDirectory rounds;
        fs::copy(start.path(), rounds.path(), fs::copy_options::recursive);
        std::string last_po;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // The import marks the PO file with its generation; the
            // translator goes on in that file.
            const std::string current = round == 0 ? po : rounds.read_file(po_path).value_or("");
            rounds.write_file(po_path, with_fuzzy(current, {"1.0", "1.1", "1.2", "1.3"}));
            const ProgramResult fuzzy = run_po({"import", po_path}, rounds.path());
            ASSERT_EQ(fuzzy.exit_status, 0) << fuzzy.standard_error;
            last_po = without_fuzzy(rounds.read_file(po_path).value_or(""));
            rounds.write_file(po_path, last_po);
            const ProgramResult reviewed = run_po({"import", po_path}, rounds.path());
            ASSERT_EQ(reviewed.exit_status, 0) << reviewed.standard_error;

            ScratchDirectory once;
            fs::copy(start.path(), once.path(), fs::copy_options::recursive);
            once.write_file(po_path, last_po);
            const ProgramResult single = run_po({"import", po_path}, once.path());
            ASSERT_EQ(single.exit_status, 0) << single.standard_error;
            EXPECT_EQ(rounds.read_file(source_path).value_or("rounds"), once.read_file(source_path).value_or("once"));
        }
    }
}

} // namespace
