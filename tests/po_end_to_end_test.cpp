// kaldrun-po run for real in scratch directories: the round trip from the
// sources through PO files back to sources that compile to the same
// catalogue, and GNU gettext's own tools as the judges of the PO files.

#include "support/golden_files.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> example_codes = {"en", "fr", "pl"};

// The code pages and the bytes from 0x80 up that each leaves undefined.
struct CodePageBytes {
    const char* name;
    std::vector<unsigned char> undefined;
};
const std::vector<CodePageBytes> code_pages = {
    {"CP437", {}}, {"CP737", {}}, {"CP775", {}}, {"CP850", {}}, {"CP852", {}},
    {"CP855", {}}, {"CP857", {0xD5, 0xE7, 0xF2}}, {"CP858", {}}, {"CP860", {}},
    {"CP861", {}}, {"CP862", {}}, {"CP863", {}}, {"CP865", {}}, {"CP866", {}},
    {"CP869", {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x93, 0x94}},
};

ProgramResult run_po(const std::vector<std::string>& words, const fs::path& directory)
{
    return run_program(KALDRUN_PO_BINARY, words, directory);
}

void copy_example(const ScratchDirectory& scratch)
{
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
}

// Compiles the codes' sources and returns the catalogue's bytes.
std::string compiled_catalogue(const ScratchDirectory& scratch, const std::vector<std::string>& codes)
{
    const ProgramResult compile = run_program(KALDRUN_BINARY, codes, scratch.path());
    EXPECT_EQ(compile.exit_status, 0) << compile.standard_output;
    return scratch.read_file("tanglor.lng").value_or("");
}

// The PO files of the directory po, as import takes them.
std::vector<std::string> po_files_of(const ScratchDirectory& scratch)
{
    std::vector<std::string> words{"import"};
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path() / "po")) {
        if (entry.path().extension() == ".po") words.push_back("po/" + entry.path().filename().string());
    }
    std::sort(words.begin() + 1, words.end());
    return words;
}

TEST(PoRoundTrip, ExampleProjectCompilesToTheSameCatalogue)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    const std::string before = compiled_catalogue(scratch, example_codes);

    const ProgramResult exported = run_po({"export"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    fs::remove(scratch.path() / "tanglor.lng");
    const ProgramResult imported = run_po(po_files_of(scratch), scratch.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
    EXPECT_EQ(imported.standard_error, "");
    EXPECT_EQ(compiled_catalogue(scratch, example_codes), before);

    // A second round changes no byte of the sources.
    const std::string french = scratch.read_file("NLS/TANGLOR.FR").value_or("");
    ASSERT_EQ(run_po({"export", "--force"}, scratch.path()).exit_status, 0);
    ASSERT_EQ(run_po(po_files_of(scratch), scratch.path()).exit_status, 0);
    EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR"), french);
}

// A text of length bytes: printable ASCII, a few controls that a source line
// may hold, and the defined bytes of a code page; no space at its end, which
// the source rules drop, and no '%' but in "%%".
std::string random_text(std::mt19937& random, const std::vector<unsigned char>& upper_bytes, std::size_t length)
{
    static const std::string controls = "\t\x1a\x1b\x07\x7f";
    std::string text;
    while (text.size() < length) {
        const unsigned kind = random() % 10;
        if (kind < 5) {
            // A percent sign comes as "%%", a conversion of none of the
            // messages, so that every text passes the import's checks of
            // conversions against EN.
            const char c = static_cast<char>(0x20 + random() % 95);
            if (c != '%') text.push_back(c);
            else if (text.size() + 2 <= length) text += "%%";
        }
        else if (kind < 9) text.push_back(static_cast<char>(upper_bytes[random() % upper_bytes.size()]));
        else text.push_back(controls[random() % controls.size()]);
    }
    while (!text.empty() && text.back() == ' ') text.back() = 'x';
    return text;
}

// Generated projects, one language per code page: every defined byte of
// every code page goes through a PO file and back, with the messages of each
// language a subset of EN's in EN's order.
TEST(PoRoundTrip, GeneratedProjectsCompileToTheSameCatalogue)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        ScratchDirectory scratch;
        std::vector<unsigned> ids;
        for (unsigned count = 60 + random() % 60; ids.size() < count;) {
            const unsigned id = random() % 65536;
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        const auto entry_of = [](unsigned id, const std::string& text) {
            return std::to_string(id >> 8) + "." + std::to_string(id & 0xFF) + ":" + text + "\r\n";
        };
        std::string english = "# English\r\n\r\n";
        for (const unsigned id : ids) {
            if (random() % 8 == 0) english += "# a heading\r\n";
            english += entry_of(id, random_text(random, {'e'}, 1 + random() % 80));
        }
        scratch.write_file("NLS/TANGLOR.EN", english);

        std::vector<std::string> codes{"en"};
        for (std::size_t index = 0; index < code_pages.size(); ++index) {
            const CodePageBytes& code_page = code_pages[index];
            std::vector<unsigned char> defined;
            for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
                if (std::find(code_page.undefined.begin(), code_page.undefined.end(), byte) == code_page.undefined.end()) {
                    defined.push_back(static_cast<unsigned char>(byte));
                }
            }
            const std::string code{static_cast<char>('a' + index / 26), static_cast<char>('a' + index % 26)};
            std::string source = std::string("# charset: ") + code_page.name + "\r\n";
            // Every defined byte at least once, then texts of any length.
            std::string all_bytes(defined.begin(), defined.end());
            source += entry_of(ids[0], all_bytes.substr(0, all_bytes.size() / 2));
            source += entry_of(ids[1], all_bytes.substr(all_bytes.size() / 2));
            for (std::size_t at = 2; at < ids.size(); ++at) {
                if (random() % 3 == 0) continue;
                source += entry_of(ids[at], random_text(random, defined, 1 + random() % 254));
            }
            std::string name = "NLS/TANGLOR." + code;
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            scratch.write_file(name, source);
            codes.push_back(code);
        }
        const std::string before = compiled_catalogue(scratch, codes);

        const ProgramResult exported = run_po({"export"}, scratch.path());
        ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
        const ProgramResult imported = run_po(po_files_of(scratch), scratch.path());
        ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
        EXPECT_EQ(compiled_catalogue(scratch, codes), before);
    }
}

// Output that cannot be written is a failed run, not a clean one: the help,
// the version, and an export's summary lines, on a full disk. The export's
// files are written all the same; only its report is lost.
TEST(PoOutput, FullDiskIsAFailure)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}, std::vector<std::string>{"export"}}) {
        const ProgramResult run = run_program(KALDRUN_PO_BINARY, words, scratch.path(), "/dev/full");
        EXPECT_EQ(run.exit_status, 1) << words.front();
        EXPECT_EQ(run.standard_error, "kaldrun-po: error: cannot write the results: No space left on device\n") << words.front();
    }
}

// msgfmt --check accepts what export writes, and finds a translation that
// lost a conversion: the c-format flags are where they must be.
TEST(PoGettext, MsgfmtChecksTheExportedConversions)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    for (const char* name : {"po/tanglor.pot", "po/fr.po", "po/pl.po"}) {
        const ProgramResult check = run_program(KALDRUN_MSGFMT, {"--check", "-o", "/dev/null", name}, scratch.path());
        EXPECT_EQ(check.exit_status, 0) << name << ": " << check.standard_error;
    }

    std::string french = scratch.read_file("po/fr.po").value_or("");
    const std::size_t at = french.find("msgstr \"Impossible d'ouvrir le fichier %s\"");
    ASSERT_NE(at, std::string::npos) << french;
    french.replace(at, std::string("msgstr \"Impossible d'ouvrir le fichier %s\"").size(),
                   "msgstr \"Impossible d'ouvrir le fichier\"");
    scratch.write_file("po/fr.po", french);
    const ProgramResult check =
        run_program(KALDRUN_MSGFMT, {"--check", "-o", "/dev/null", "po/fr.po"}, scratch.path());
    EXPECT_NE(check.exit_status, 0);
    EXPECT_NE(check.standard_error.find("in 'msgid' and 'msgstr' does not match"), std::string::npos) << check.standard_error;
}

// A piece of a generated message text; a text is its pieces joined by
// spaces, so that no piece runs into the next.
struct FormatPiece {
    std::string text;
    bool conversion = false;  // a conversion of the DOS library: it takes an argument
};

// A conversion that gettext reads as this printf does and tells apart from
// every other such one exactly when kaldrun-check does: any flag, width and
// precision; h, l and L on integers, L on floating point, no size on c, s
// and p (gettext takes "%hs" for "%s" and "%lf" for "%f", which differ
// here). No %n, which kaldrun-check refuses in any translation.
std::string random_exact_conversion(std::mt19937& random)
{
    static const std::string flags = "-+ #0";
    std::string conversion = "%";
    if (random() % 3 == 0) conversion += flags[random() % flags.size()];
    if (random() % 4 == 0) conversion += random() % 2 ? std::string("*") : std::to_string(1 + random() % 20);
    if (random() % 5 == 0) conversion += random() % 2 ? std::string(".*") : "." + std::to_string(random() % 10);
    static const std::vector<std::string> integer_sizes = {"", "h", "l", "L"};
    static const std::vector<std::string> floating_sizes = {"", "L"};
    static const std::string integers = "diouxX";
    static const std::string floatings = "eEfgG";
    static const std::string others = "csp";
    switch (random() % 3) {
    case 0: return conversion + integer_sizes[random() % integer_sizes.size()] + integers[random() % integers.size()];
    case 1: return conversion + floating_sizes[random() % floating_sizes.size()] + floatings[random() % floatings.size()];
    default: return conversion + others[random() % others.size()];
    }
}

std::string random_word(std::mt19937& random)
{
    std::string word;
    for (unsigned length = 1 + random() % 6; word.size() < length;) word.push_back(static_cast<char>('a' + random() % 26));
    return word;
}

std::string joined(const std::vector<FormatPiece>& pieces)
{
    std::string text;
    for (const FormatPiece& piece : pieces) text += (text.empty() ? "" : " ") + piece.text;
    return text;
}

// A generated English message and a translation that may add, drop, swap or
// change a conversion, or turn a "%%" into "% f" ("100 % fait").
struct FormatCase {
    std::vector<FormatPiece> english;
    std::vector<FormatPiece> translation;
    bool gettext_judges = true;  // English holds nothing that gettext reads otherwise
};

FormatCase random_format_case(std::mt19937& random)
{
    // Percent signs written with flags, width, precision or size: read whole
    // and taking no argument, here and to gettext alike.
    static const std::vector<std::string> whole_percents = {"%5%", "%-%", "%.2l%", "%#%", "%h%"};
    // What gettext reads otherwise: far and near pointers as conversions
    // here; percent signs with '*', F or N, which gettext takes an int for,
    // reads as %F or refuses; and what starts no conversion here but one or
    // an error to gettext.
    static const std::vector<FormatPiece> foreign = {
        {"%Fs", true}, {"%Np", true}, {"%Fd", true}, {"%-8Nlx", false}, {"%Nx", true}, {"%Fp", true},
        {"%*%", false}, {"%F%", false}, {"%N%", false}, {"%!", false}, {"%1$s", false}, {"%lld", false}};
    FormatCase generated;
    for (unsigned count = 1 + random() % 7; generated.english.size() < count;) {
        const unsigned kind = random() % 20;
        if (kind < 10) generated.english.push_back({random_word(random), false});
        else if (kind < 16) generated.english.push_back({random_exact_conversion(random), true});
        else if (kind < 18) generated.english.push_back({"%%", false});
        else generated.english.push_back({whole_percents[random() % whole_percents.size()], false});
    }
    if (random() % 5 == 0) {
        const FormatPiece& piece = foreign[random() % foreign.size()];
        generated.english.insert(generated.english.begin() + random() % (generated.english.size() + 1), piece);
        generated.gettext_judges = false;
    }

    // The translation: other words, the same conversions, a plain "%%" for a
    // percent sign; then one change, or none.
    std::vector<FormatPiece>& translation = generated.translation;
    for (const FormatPiece& piece : generated.english) {
        if (!piece.conversion && piece.text.find('%') == std::string::npos) translation.push_back({random_word(random), false});
        else if (std::find(whole_percents.begin(), whole_percents.end(), piece.text) != whole_percents.end()) translation.push_back({"%%", false});
        else translation.push_back(piece);
    }
    std::vector<std::size_t> conversions;
    for (std::size_t at = 0; at < translation.size(); ++at) {
        if (translation[at].conversion) conversions.push_back(at);
    }
    const auto percent = std::find_if(translation.begin(), translation.end(), [](const FormatPiece& piece) { return piece.text == "%%"; });
    // 0 keeps, 1 drops, 2 adds, 3 swaps two, 4 changes one, 5 makes "% f" of "%%";
    // each where the translation has what it needs, else it adds.
    unsigned change = random() % 6;
    if (change == 3 && conversions.size() < 2) change = 1;
    if ((change == 1 || change == 4) && conversions.empty()) change = 2;
    if (change == 5 && percent == translation.end()) change = 2;
    if (change == 1) {
        translation.erase(translation.begin() + conversions[random() % conversions.size()]);
    } else if (change == 2) {
        translation.insert(translation.begin() + random() % (translation.size() + 1), {random_exact_conversion(random), true});
    } else if (change == 3) {
        const std::size_t first = random() % (conversions.size() - 1);
        std::swap(translation[conversions[first]], translation[conversions[first + 1]]);
    } else if (change == 4) {
        translation[conversions[random() % conversions.size()]] = {random_exact_conversion(random), true};
    } else if (change == 5) {
        *percent = {std::string("% ") + "dfsu"[random() % 4], true};
    }
    if (translation.empty()) translation.push_back({random_word(random), false});
    return generated;
}

// The identifiers ("1.7") of the entries of a PO file, by the line number
// of their msgctxt, for finding the entry of a line that msgfmt names.
std::map<std::size_t, std::string> contexts_by_line(const std::string& po)
{
    std::map<std::size_t, std::string> contexts;
    std::size_t line = 1;
    for (std::size_t at = 0; at < po.size(); ++line) {
        const std::size_t end = std::min(po.find('\n', at), po.size());
        const std::string_view text(po.data() + at, end - at);
        if (text.starts_with("msgctxt \"")) contexts[line] = std::string(text.substr(9, text.size() - 10));
        at = end + 1;
    }
    return contexts;
}

// The comment and flag lines of the entry with identifier id: those between
// the blank line before it and its msgctxt.
std::string entry_head(const std::string& po, const std::string& id)
{
    const std::size_t context = po.find("msgctxt \"" + id + "\"\n");
    if (context == std::string::npos) return "";
    const std::size_t blank = po.rfind("\n\n", context);
    return po.substr(blank + 2, context - blank - 2);
}

// gettext and kaldrun-check judge a translation's conversions alike wherever
// gettext can read the English text as this printf does: export flags each
// such entry c-format, texts without a conversion or with "%%" alone too, and
// tells the conversions to keep where gettext cannot read them. Generated
// messages with seeded random conversions, and translations that add, drop,
// swap or change one.
TEST(PoGettext, MsgfmtJudgesConversionsAsKaldrunCheckDoes)
{
    std::mt19937 random(20240611);
    std::size_t both_refuse = 0;
    std::size_t both_accept = 0;
    // Rounds of 80 messages: kaldrun-check tells at most 100 findings a file.
    for (unsigned round = 0; round < 5; ++round) {
        ScratchDirectory scratch;
        std::vector<FormatCase> cases;
        std::string english;
        std::string french;
        for (std::size_t index = 0; index < 80; ++index) {
            cases.push_back(random_format_case(random));
            english += "1." + std::to_string(index) + ":" + joined(cases.back().english) + "\r\n";
            french += "1." + std::to_string(index) + ":" + joined(cases.back().translation) + "\r\n";
        }
        scratch.write_file("NLS/TANGLOR.EN", english);
        scratch.write_file("NLS/TANGLOR.FR", french);
        const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
        ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
        const std::string po = scratch.read_file("po/fr.po").value_or("");

        // msgfmt's errors, by entry: each names a line of it.
        const ProgramResult msgfmt = run_program(KALDRUN_MSGFMT, {"--check", "-o", "fr.mo", "po/fr.po"}, scratch.path());
        const std::map<std::size_t, std::string> contexts = contexts_by_line(po);
        std::map<std::string, std::string> gettext_errors;
        std::istringstream msgfmt_lines(msgfmt.standard_error);
        for (std::string line; std::getline(msgfmt_lines, line);) {
            if (!line.starts_with("po/fr.po:") || line.find("warning:") != std::string::npos) continue;
            const std::size_t number = std::strtoul(line.c_str() + 9, nullptr, 10);
            const auto entry = contexts.upper_bound(number);
            ASSERT_NE(entry, contexts.begin()) << line;
            gettext_errors[std::prev(entry)->second] += line + "\n";
        }
        // kaldrun-check's errors, by source line: a message a line.
        const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {"fr"}, scratch.path());
        std::map<std::size_t, std::string> check_errors;
        std::istringstream check_lines(check.standard_output);
        for (std::string line; std::getline(check_lines, line);) {
            if (!line.starts_with("NLS/TANGLOR.FR:") || line.find(": error: ") == std::string::npos) continue;
            check_errors[std::strtoul(line.c_str() + 15, nullptr, 10)] += line + "\n";
        }

        for (std::size_t index = 0; index < cases.size(); ++index) {
            const FormatCase& generated = cases[index];
            const std::string id = "1." + std::to_string(index);
            SCOPED_TRACE(id + " EN \"" + joined(generated.english) + "\", FR \"" + joined(generated.translation) + "\"");
            const std::string head = entry_head(po, id);
            const bool refused_by_gettext = gettext_errors.count(id) != 0;
            const bool refused_by_check = check_errors.count(index + 1) != 0;
            if (generated.gettext_judges) {
                EXPECT_NE(head.find("#, c-format\n"), std::string::npos) << head;
                EXPECT_EQ(refused_by_gettext, refused_by_check)
                    << "msgfmt:\n" << gettext_errors[id] << "kaldrun-check:\n" << check_errors[index + 1];
                both_refuse += refused_by_check && refused_by_gettext;
                both_accept += !refused_by_check && !refused_by_gettext;
            } else {
                std::string kept;
                for (const FormatPiece& piece : generated.english) {
                    if (piece.conversion) kept += (kept.empty() ? "" : " ") + piece.text;
                }
                EXPECT_EQ(head.find("c-format"), std::string::npos) << head;
                EXPECT_EQ(head.find("#. printf conversions to keep, in this order: " + kept + "\n") != std::string::npos,
                          !kept.empty())
                    << head;
            }
        }
    }
    // The generated translations are both right and wrong, often.
    EXPECT_GT(both_refuse, 50u);
    EXPECT_GT(both_accept, 50u);
}

// The errors of an import's texts, "ID: what", are kaldrun-check's on the
// source it would write, word for word; and a source with one is not
// written. Generated as above: every translation comes back from the PO
// file, so the new source holds the same texts as the checked one.
TEST(PoGettext, ImportRefusesWhatKaldrunCheckRefusesInItsWords)
{
    std::mt19937 random(20261213);
    for (unsigned round = 0; round < 3; ++round) {
        ScratchDirectory scratch;
        std::string english;
        std::string french;
        for (std::size_t index = 0; index < 60; ++index) {
            const FormatCase generated = random_format_case(random);
            english += "1." + std::to_string(index) + ":" + joined(generated.english) + "\r\n";
            french += "1." + std::to_string(index) + ":" + joined(generated.translation) + "\r\n";
        }
        scratch.write_file("NLS/TANGLOR.EN", english);
        scratch.write_file("NLS/TANGLOR.FR", french);
        ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);

        // "ID: what" of each error, of kaldrun-check's report on the source
        // and of the import's diagnostics on the PO file (with its tool's
        // name there).
        const auto errors_of = [](const std::string& output, const std::string& prefix, const std::string& severity) {
            std::multiset<std::string> errors;
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);) {
                if (!line.starts_with(prefix) || line.size() == prefix.size()) continue;
                if (std::isdigit(static_cast<unsigned char>(line[prefix.size()])) == 0) continue;
                const std::size_t after_line = line.find(": ", prefix.size());
                if (after_line == std::string::npos) continue;
                std::string rest = line.substr(after_line + 2);
                if (!severity.empty()) {
                    if (!rest.starts_with(severity)) continue;
                    rest = rest.substr(severity.size());
                }
                if (rest.starts_with("warning: ") || rest.starts_with("note: ")) continue;
                errors.insert(rest);
            }
            return errors;
        };
        const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, {"--verbose", "fr"}, scratch.path());
        const std::multiset<std::string> check_errors = errors_of(check.standard_output, "NLS/TANGLOR.FR:", "error: ");
        ASSERT_EQ(check.standard_output.find("left out"), std::string::npos) << check.standard_output;

        const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
        const std::multiset<std::string> import_errors =
            errors_of(imported.standard_error, "kaldrun-po: po/fr.po:", "error: ");
        EXPECT_EQ(import_errors, check_errors) << imported.standard_error;
        EXPECT_GT(check_errors.size(), 5u);
        EXPECT_EQ(imported.exit_status, 1);
        EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR").value_or(""), french);
    }
}

// msgcat, which writes every PO file in gettext's own layout, gives back what
// export wrote byte for byte.
TEST(PoGettext, MsgcatGivesTheExportedFilesBackUnchanged)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    for (const char* name : {"po/tanglor.pot", "po/fr.po", "po/pl.po"}) {
        const ProgramResult cat = run_program(KALDRUN_MSGCAT, {name}, scratch.path());
        EXPECT_EQ(cat.exit_status, 0) << cat.standard_error;
        EXPECT_EQ(cat.standard_output, scratch.read_file(name).value_or("")) << name;
    }
}

// The translator's cycle when English changes: export brings po/fr.po up
// to date by itself (a new message untranslated, a changed one fuzzy with
// the English it was made for, its translation kept), gettext's msgmerge
// still takes the result as it is, and the import leaves out just those two
// until the translator has reviewed the fuzzy one.
TEST(PoGettext, UpdateCycleKeepsTranslationsAndMarksChangedEnglish)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    const std::string translations_before = compiled_catalogue(scratch, {"fr", "pl"});

    std::string english = scratch.read_file("NLS/TANGLOR.EN").value_or("");
    const std::string done = "1.2:Done.\r\n";
    ASSERT_NE(english.find(done), std::string::npos);
    english.replace(english.find(done), done.size(), "1.2:All done.\r\n");
    scratch.write_file("NLS/TANGLOR.EN", english + "9.1:A new message\r\n");
    const ProgramResult exported = run_po({"export"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    EXPECT_NE(exported.standard_output.find("po/fr.po: 12 of 14 messages translated, from NLS/TANGLOR.FR; updated: 1 new "
                                            "in EN, 1 changed in EN (marked fuzzy)\n"),
              std::string::npos)
        << exported.standard_output;
    const std::string updated = scratch.read_file("po/fr.po").value_or("");
    EXPECT_NE(updated.find("#, fuzzy, c-format\n#| msgid \"Done.\"\nmsgctxt \"1.2\"\nmsgid \"All done.\"\nmsgstr \"Termin\xc3\xa9.\"\n"),
              std::string::npos)
        << updated;
    EXPECT_NE(updated.find("msgctxt \"9.1\"\nmsgid \"A new message\"\nmsgstr \"\"\n"), std::string::npos) << updated;

    // gettext's own merge, for those who still run it, takes the result as
    // it is: every entry stays, the changed one fuzzy with its translation.
    const ProgramResult merge = run_program(
        KALDRUN_MSGMERGE, {"--quiet", "--update", "--previous", "--backup=off", "po/fr.po", "po/tanglor.pot"},
        scratch.path());
    ASSERT_EQ(merge.exit_status, 0) << merge.standard_error;
    const std::string merged = scratch.read_file("po/fr.po").value_or("");
    EXPECT_EQ(merged.substr(merged.find("#. 1.x general")), updated.substr(updated.find("#. 1.x general")));

    const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
    EXPECT_NE(imported.standard_output.find("left out: 1 untranslated (9.1), 1 fuzzy (1.2), 0 stale, 0 not in EN"),
              std::string::npos)
        << imported.standard_output;
    EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR").value_or("").find("1.2:"), std::string::npos);

    // Reviewed: the translation is kept for the new English.
    std::string reviewed = updated;
    const std::string mark = "fuzzy, c-format\n#| msgid \"Done.\"\n";
    reviewed.replace(reviewed.find(mark), mark.size(), "c-format\n");
    scratch.write_file("po/fr.po", reviewed);
    ASSERT_EQ(run_po({"import", "po/fr.po"}, scratch.path()).exit_status, 0);
    EXPECT_EQ(compiled_catalogue(scratch, {"fr", "pl"}), translations_before);
}

// An import of the same PO file gives the same source again, also when EN's
// first messages are untranslated, so that EN's comments from its first
// message on stand before the source's first message.
TEST(PoRoundTrip, ImportingAgainGivesTheSameSource)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const std::string done = "msgstr \"Termin\xc3\xa9.\"";
    ASSERT_NE(po.find(done), std::string::npos) << po;
    po.replace(po.find(done), done.size(), "msgstr \"\"");
    // Every 1.x message untranslated: FR's first message is then 2.1.
    for (const char* context : {"\"1.0\"", "\"1.1\"", "\"1.3\""}) {
        const std::size_t entry = po.find(std::string("msgctxt ") + context);
        ASSERT_NE(entry, std::string::npos) << context;
        const std::size_t translation = po.find("msgstr \"", entry);
        po.replace(translation, po.find('\n', translation) - translation, "msgstr \"\"");
    }
    scratch.write_file("po/fr.po", po);
    scratch.write_file("po/de.po", "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
                                   "msgctxt \"2.1\"\nmsgid \"Cannot open file %s\"\nmsgstr \"Datei %s fehlt\"\n");

    // Emptying translations that the source has is deliberate here.
    ASSERT_EQ(run_po({"import", "--force", "po/fr.po", "po/de.po"}, scratch.path()).exit_status, 0);
    const std::string french = scratch.read_file("NLS/TANGLOR.FR").value_or("");
    const std::string german = scratch.read_file("NLS/TANGLOR.DE").value_or("");
    ASSERT_NE(french.find("2.1:"), std::string::npos) << french;
    ASSERT_NE(german.find("2.1:Datei %s fehlt\r\n"), std::string::npos) << german;
    for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(run_po({"import", "po/fr.po", "po/de.po"}, scratch.path()).exit_status, 0);
        EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR").value_or(""), french);
        EXPECT_EQ(scratch.read_file("NLS/TANGLOR.DE").value_or(""), german);
    }
}

// A translation written decomposed and with characters that --transliterate
// replaces: the source holds other text than the PO file, which the merge
// base must not take for an edit made in the source. The next export leaves
// the PO file as it is, and the next import writes the same source, without
// a conflict; an edit made in the source afterwards is still carried over.
TEST(PoRoundTrip, TransliteratedAndComposedTextsAreNoEditOfTheSource)
{
    ScratchDirectory scratch;
    copy_example(scratch);
    ASSERT_EQ(run_po({"export"}, scratch.path()).exit_status, 0);
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const std::string done = "msgstr \"Termin\xc3\xa9.\"";
    ASSERT_NE(po.find(done), std::string::npos) << po;
    // "Terminé… l’essai “ok”", the é as e and U+0301.
    po.replace(po.find(done), done.size(),
               "msgstr \"Termine\xcc\x81\xe2\x80\xa6 l\xe2\x80\x99" "essai \xe2\x80\x9cok\xe2\x80\x9d\"");
    scratch.write_file("po/fr.po", po);

    const ProgramResult imported = run_po({"import", "--transliterate", "po/fr.po"}, scratch.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
    const std::string french = scratch.read_file("NLS/TANGLOR.FR").value_or("");
    EXPECT_NE(french.find("1.2:Termin\x82... l'essai \"ok\"\r\n"), std::string::npos) << french;
    const std::string po_imported = scratch.read_file("po/fr.po").value_or("");

    const ProgramResult exported = run_po({"export", "fr"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    EXPECT_EQ(exported.standard_error, "");
    EXPECT_NE(exported.standard_output.find("po/fr.po: 13 of 13 messages translated, from NLS/TANGLOR.FR; updated: no "
                                            "change\n"),
              std::string::npos)
        << exported.standard_output;
    EXPECT_EQ(scratch.read_file("po/fr.po").value_or(""), po_imported);

    const ProgramResult again = run_po({"import", "--transliterate", "po/fr.po"}, scratch.path());
    ASSERT_EQ(again.exit_status, 0) << again.standard_error;
    EXPECT_EQ(again.standard_error.find("conflict"), std::string::npos) << again.standard_error;
    EXPECT_EQ(again.standard_error.find("edited"), std::string::npos) << again.standard_error;
    EXPECT_EQ(scratch.read_file("NLS/TANGLOR.FR").value_or(""), french);

    // The source edited by hand: its text goes into the PO file.
    std::string edited = french;
    const std::string written = "1.2:Termin\x82...";
    edited.replace(edited.find(written), written.size(), "1.2:Fini...");
    scratch.write_file("NLS/TANGLOR.FR", edited);
    ASSERT_EQ(run_po({"export", "fr"}, scratch.path()).exit_status, 0);
    EXPECT_NE(scratch.read_file("po/fr.po").value_or("").find("msgstr \"Fini... l'essai \\\"ok\\\"\""),
              std::string::npos);
}

// A source or PO file that is a symbolic link (a project that keeps its
// translations elsewhere) is written through the link: the link stays, and
// the file it points at gets the new bytes.
TEST(PoLinks, SourcesAndPoFilesAreWrittenThroughSymbolicLinks)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links are a POSIX matter here";
#else
    ScratchDirectory scratch;
    copy_example(scratch);
    fs::create_directories(scratch.path() / "shared");
    fs::rename(scratch.path() / "NLS/TANGLOR.FR", scratch.path() / "shared/fr.txt");
    fs::create_symlink("../shared/fr.txt", scratch.path() / "NLS/TANGLOR.FR");
    fs::create_directories(scratch.path() / "po");
    scratch.write_file("shared/fr.po", "");
    fs::create_symlink("../shared/fr.po", scratch.path() / "po/fr.po");

    ASSERT_EQ(run_po({"export", "--force", "fr"}, scratch.path()).exit_status, 0);
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "po/fr.po"));
    std::string po = scratch.read_file("shared/fr.po").value_or("");
    const std::string done = "msgstr \"Termin\xc3\xa9.\"";
    ASSERT_NE(po.find(done), std::string::npos) << po;
    po.replace(po.find(done), done.size(), "msgstr \"Fini.\"");
    scratch.write_file("shared/fr.po", po);

    const ProgramResult imported = run_po({"import", "po/fr.po"}, scratch.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "NLS/TANGLOR.FR"));
    EXPECT_NE(scratch.read_file("shared/fr.txt").value_or("").find("1.2:Fini.\r\n"), std::string::npos);
#endif
}

// The Windows build, under wine, converts exactly as the build here: an
// export and an import of the example project give the same files. Only the
// wine workflow's windows.po_same_bytes runs it, naming kaldrun-po.exe and
// the wine loader.
TEST(PoWindows, ExportAndImportGiveTheSameBytesAsHere)
{
    const char* windows_binary = std::getenv("KALDRUN_PO_WINDOWS_BINARY");
    const char* wine = std::getenv("KALDRUN_WINE");
    ASSERT_TRUE(windows_binary != nullptr && wine != nullptr) << "no Windows build to compare with";

    const std::vector<std::vector<std::string>> steps = {
        {"export"}, {"export", "--force", "-o", "again", "fr"}, {"import", "po/fr.po", "po/pl.po"},
        {"export", "fr"}, {"import", "again/fr.po"}};
    ScratchDirectory here;
    ScratchDirectory windows;
    copy_example(here);
    copy_example(windows);
    for (const std::vector<std::string>& words : steps) {
        const ProgramResult on_linux = run_po(words, here.path());
        std::vector<std::string> wine_words{windows_binary};
        wine_words.insert(wine_words.end(), words.begin(), words.end());
        const ProgramResult on_windows = run_program(wine, wine_words, windows.path());
        EXPECT_EQ(on_linux.exit_status, 0) << on_linux.standard_error;
        EXPECT_EQ(on_windows.exit_status, 0) << on_windows.standard_error;
    }
    EXPECT_EQ(files_under(windows.path()), files_under(here.path()));
}

} // namespace
