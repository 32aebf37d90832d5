// End-to-end cases: each one runs the built kaldrun in a fresh scratch
// directory and compares its standard output, its exit status and the two
// output files, tanglor.lng and DEFAULT.LNG, byte for byte with what the case
// states. A case is data; one driver runs them all.
//
// The same cases run against the Windows build under wine (see the
// environment variables at the driver). A case states what the program writes
// on Linux; where Windows shows something else, its on_windows part says so.

#include "support/catalogue_bytes.h"
#include "support/dosbox_run.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string signature = hex("54 67 4B 1B");  // "TgK" 0x1B

// The sources of the worked example and their catalogue entries.
const std::string en_source = "# messages\r\n1.0:File not found\r\n2.5:Done\r\n";
const std::string fr_source = "1.0:Introuvable\r\n";
// EN, block length 29: 1.0 (00 01, length byte 15, 14 bytes), 2.5 (05 02,
// length byte 5, 4 bytes), end record.
const std::string en_entry = hex("45 4E 1D 00"
                                 "00 01 0F 46 69 6C 65 20 6E 6F 74 20 66 6F 75 6E 64 00"
                                 "05 02 05 44 6F 6E 65 00"
                                 "00 00 00");
// FR, block length 18: 1.0 (00 01, length byte 12, 11 bytes), end record.
const std::string fr_entry = hex("46 52 12 00"
                                 "00 01 0C 49 6E 74 72 6F 75 76 61 62 6C 65 00"
                                 "00 00 00");

const std::string computed_en = "computed EN lang block of 29 bytes\r\n";
const std::string computed_fr = "computed FR lang block of 18 bytes\r\n";

// ---------------------------------------------------------------------------
// Cases

// What a case puts into the scratch directory before the run.
struct SetUpItem {
    enum class Kind { file, directory, symlink_to_dev_full, hard_link, symlink };
    Kind kind;
    fs::path path;
    std::string bytes;  // for a file; for a link, the path it links to
};

SetUpItem file(fs::path path, std::string bytes)
{
    return {SetUpItem::Kind::file, std::move(path), std::move(bytes)};
}
SetUpItem directory(fs::path path) { return {SetUpItem::Kind::directory, std::move(path), {}}; }
// A disk that takes nothing: every write to it fails with ENOSPC.
SetUpItem full_disk(fs::path path) { return {SetUpItem::Kind::symlink_to_dev_full, std::move(path), {}}; }
// A second name for the file at target (set up before it), or a symbolic link
// to target, which need not exist; target is relative to the scratch
// directory, or for a symbolic link an absolute path.
SetUpItem hard_link(fs::path path, std::string target)
{
    return {SetUpItem::Kind::hard_link, std::move(path), std::move(target)};
}
SetUpItem symlink(fs::path path, std::string target)
{
    return {SetUpItem::Kind::symlink, std::move(path), std::move(target)};
}

// What one output file must be after the run.
struct ExpectedFile {
    enum class Kind { absent, bytes, unchanged };
    Kind kind;
    std::string bytes;
};

ExpectedFile absent() { return {ExpectedFile::Kind::absent, {}}; }
ExpectedFile holds(std::string bytes) { return {ExpectedFile::Kind::bytes, std::move(bytes)}; }
// Exactly as set up: the same bytes, the same directory, the same symlink or
// still a name of the file it was linked to; absent when the case set up
// nothing there.
ExpectedFile unchanged() { return {ExpectedFile::Kind::unchanged, {}}; }

// What differs when the case runs against the Windows build; every part left
// empty is as the case states it. Standard output is given, as everywhere in
// the table, as the program writes it: the driver adds what the text-mode
// standard output of Windows adds to it.
struct OnWindows {
    std::string skip_reason = {};  // when not empty, the case cannot run there
    std::optional<std::vector<SetUpItem>> set_up = {};
    std::optional<std::vector<std::string>> arguments = {};
    std::optional<std::string> standard_output = {};
    std::optional<int> exit_status = {};
    std::optional<ExpectedFile> tanglor_lng = {};
    std::optional<ExpectedFile> default_lng = {};
};

struct Case {
    std::string name;
    std::vector<SetUpItem> set_up;
    std::vector<std::string> arguments;
    std::string standard_output;
    int exit_status;
    ExpectedFile tanglor_lng;
    ExpectedFile default_lng;
    OnWindows on_windows = {};
    std::vector<int> closed_descriptors = {};  // closed when the program starts, as by ">&-"
    std::vector<StreamRedirection> redirections = {};  // made as the shell makes them
    std::optional<std::string> standard_error = {};    // compared when given
};

// Windows has no /dev/full; under wine a symlink to it would test wine's own
// files rather than those of Windows.
const OnWindows needs_dev_full = {
    .skip_reason = "the full disk is a symlink to /dev/full, a device that Windows does not have"};

// gtest prints the parameter when it lists or reports a test; the name is
// enough, some cases hold a megabyte of source.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> driver_cases()
{
    return {
        {"WorkedExample",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source)},
         {"en", "fr"},
         "computed EN lang block of 29 bytes\r\ncomputed FR lang block of 18 bytes\r\n",
         0,
         // 59 bytes: signature; EN, 29; 1.0 "File not found"; 2.5 "Done"; end
         // record; FR, 18; 1.0 "Introuvable"; end record.
         holds(hex("54 67 4B 1B"
                   "45 4E 1D 00"
                   "00 01 0F 46 69 6C 65 20 6E 6F 74 20 66 6F 75 6E 64 00"
                   "05 02 05 44 6F 6E 65 00"
                   "00 00 00"
                   "46 52 12 00"
                   "00 01 0C 49 6E 74 72 6F 75 76 61 62 6C 65 00"
                   "00 00 00")),
         // 33 bytes: offsets 4 to 36 of the catalogue.
         holds(hex("45 4E 1D 00"
                   "00 01 0F 46 69 6C 65 20 6E 6F 74 20 66 6F 75 6E 64 00"
                   "05 02 05 44 6F 6E 65 00"
                   "00 00 00"))},

        // --- The first failure ends the run.
        {"NoArguments_TouchesNoFile",
         {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", "old catalogue"),
          file("DEFAULT.LNG", "old default")},
         {},
         "usage: kaldrun en fr pl etc\n",
         1,
         unchanged(),
         unchanged()},
        {"NoArguments_CreatesNoFile",
         {file("NLS/TANGLOR.EN", en_source)},
         {},
         "usage: kaldrun en fr pl etc\n",
         1,
         absent(),
         absent()},
        {"EmptyArgument",
         {file("NLS/TANGLOR.EN", en_source)},
         {""},
         "INVALID LANG SPECIFIED: \r\n",
         1,
         holds(signature),
         absent()},
        {"OneByteArgument",
         {file("NLS/TANGLOR.EN", en_source)},
         {"e"},
         "INVALID LANG SPECIFIED: e\r\n",
         1,
         holds(signature),
         absent()},
        // The catalogue is created before the first code is looked at, so an
        // old one is emptied down to its signature; DEFAULT.LNG is not touched.
        {"ThreeByteArgument_ShownAsTyped_EmptiesOldCatalogue",
         {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", "old catalogue"),
          file("DEFAULT.LNG", "old default")},
         {"eNg", "en"},
         "INVALID LANG SPECIFIED: eNg\r\n",
         1,
         holds(signature),
         unchanged()},
        // pl is never looked at: its source does not even exist.
        {"InvalidArgumentAfterValidOnes",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source)},
         {"en", "fr", "xyz", "pl"},
         computed_en + computed_fr + "INVALID LANG SPECIFIED: xyz\r\n",
         1,
         holds(signature + en_entry + fr_entry),
         holds(en_entry)},
        {"CatalogueFileIsADirectory",
         {file("NLS/TANGLOR.EN", en_source), directory("tanglor.lng"), file("DEFAULT.LNG", "old default")},
         {"en"},
         "ERR: failed to open or create TANGLOR.LNG\n",
         1,
         unchanged(),
         unchanged()},
        // The EN entry is in the catalogue already; FR is not handled.
        {"DefaultFileIsADirectory",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source), directory("DEFAULT.LNG")},
         {"en", "fr"},
         computed_en + "ERROR: FAILED TO OPEN OR CREATE DEFAULT.LNG\n",
         1,
         holds(signature + en_entry),
         unchanged()},
        {"MissingSource",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.PL", fr_source)},
         {"en", "fr", "pl"},
         computed_en + "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         holds(signature + en_entry),
         holds(en_entry)},
        {"MissingNlsFolder",
         {},
         {"fr"},
         "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         holds(signature),
         absent()},
        // On Linux a directory opens for reading and then fails to read;
        // Windows refuses to open it.
        {"SourceIsADirectory",
         {file("NLS/TANGLOR.EN", en_source), directory("NLS/TANGLOR.FR")},
         {"en", "fr"},
         computed_en + "ERROR: FAILED TO READ 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         holds(signature + en_entry),
         holds(en_entry),
         {.standard_output = computed_en + "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n"}},
        // File names are case-sensitive on Linux only: on Windows the path as
        // built finds a source named in other case.
        {"SourceNamedInOtherCase",
         {file("nls/Tanglor.fr", fr_source)},
         {"fr"},
         "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         holds(signature),
         absent(),
         {.standard_output = computed_fr, .exit_status = 0, .tanglor_lng = holds(signature + fr_entry)}},
        // Old outputs whose names differ in case: on Linux the run creates
        // tanglor.lng and DEFAULT.LNG beside them; on Windows those names are
        // the old files, which are emptied and rewritten under their old names.
        {"OldOutputsNamedInOtherCase",
         {file("NLS/TANGLOR.EN", en_source), file("TANGLOR.LNG", "old catalogue"), file("default.lng", "old default")},
         {"en"},
         computed_en,
         0,
         holds(signature + en_entry),
         holds(en_entry)},
        // The lines after the first malformed one are not read, and no block
        // of FR is written.
        {"MalformedLine",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", "1.0:a\r\n\r\nbad\r\n1.1:x\r\n")},
         {"en", "fr"},
         computed_en + "ERROR: line #3 of NLS\\TANGLOR.FR is malformed\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         holds(signature + en_entry),
         holds(en_entry)},

        // --- A full disk behind either output file. The catalogue's signature
        // goes out with the first entry, so the failure shows once that entry
        // is written, after the progress line.
        {"CatalogueOnFullDisk",
         {file("NLS/TANGLOR.FR", fr_source), full_disk("tanglor.lng"), file("DEFAULT.LNG", "old default")},
         {"fr"},
         computed_fr + "ERROR WRITING TO OUTPUT FILE\r\n",
         1,
         unchanged(),
         unchanged(),
         needs_dev_full},
        // Each entry is written before the next step: the failure shows at EN,
        // so DEFAULT.LNG is not written for an entry the catalogue lost, and FR
        // is not handled.
        {"CatalogueOnFullDisk_StopsAtTheFirstEntry",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source), full_disk("tanglor.lng")},
         {"en", "fr"},
         computed_en + "ERROR WRITING TO OUTPUT FILE\r\n",
         1,
         unchanged(),
         absent(),
         needs_dev_full},
        // The run has failed already: the failing close adds no second line.
        {"CatalogueOnFullDisk_AfterInvalidArgument",
         {file("NLS/TANGLOR.FR", fr_source), full_disk("tanglor.lng")},
         {"xyz"},
         "INVALID LANG SPECIFIED: xyz\r\n",
         1,
         unchanged(),
         absent(),
         needs_dev_full},
        {"CatalogueOnFullDisk_AfterMissingSource",
         {full_disk("tanglor.lng")},
         {"fr"},
         "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.FR'\r\nERROR COMPUTING LANG 'FR'\r\n",
         1,
         unchanged(),
         absent(),
         needs_dev_full},
        // The catalogue keeps the EN entry; FR is not handled.
        {"DefaultFileOnFullDisk",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source), full_disk("DEFAULT.LNG")},
         {"en", "fr"},
         computed_en + "ERROR WRITING TO OUTPUT FILE\r\n",
         1,
         holds(signature + en_entry),
         unchanged(),
         needs_dev_full},

        // --- Codes.
        {"CodesAreUpperCased",
         {file("NLS/TANGLOR.FR", fr_source)},
         {"fr", "Fr", "fR"},
         computed_fr + computed_fr + computed_fr,
         0,
         holds(signature + fr_entry + fr_entry + fr_entry),
         absent()},
        // Every byte from 0x61 up loses 0x20: "e{" is E[ (45 5B) and reads
        // NLS/TANGLOR.E[; E9 becomes C9 while the grave accent 0x60 stays.
        // Windows passes command lines and file names as Unicode, and a
        // program sees them in the ANSI code page, 1252 under wine's C.UTF-8
        // locale: the wine command line gives é (UTF-8 C3 A9) to reach the
        // program as E9, and the name the program opens with C9, É, is stored
        // by wine in UTF-8 (C3 89). Console and catalogue bytes are the same.
        {"BytesFrom0x61UpAreLowered",
         {file("NLS/TANGLOR.E[", "1.0:a\n"), file("NLS/TANGLOR.\xC9`", "")},
         {"e{", "\xE9`"},
         "computed E[ lang block of 8 bytes\r\n"
         "computed \xC9` lang block of 3 bytes\r\n",
         0,
         holds(signature + hex("45 5B 08 00  00 01 02 61 00  00 00 00") + hex("C9 60 03 00  00 00 00")),
         absent(),
         {.set_up = {{file("NLS/TANGLOR.E[", "1.0:a\n"), file("NLS/TANGLOR.\xC3\x89`", "")}},
          .arguments = {{"e{", "\xC3\xA9`"}}}},
        // A code is any two bytes. Windows drops the dots and spaces that end
        // a file name, so there NLS\TANGLOR.F. opens NLS\TANGLOR.F; the entry
        // still carries the code as given, F. (46 2E).
        {"CodeEndingInDot",
         {file("NLS/TANGLOR.F", "1.0:x\n")},
         {"f."},
         "ERROR: FAILED TO OPEN 'NLS\\TANGLOR.F.'\r\nERROR COMPUTING LANG 'F.'\r\n",
         1,
         holds(signature),
         absent(),
         {.standard_output = "computed F. lang block of 8 bytes\r\n",
          .exit_status = 0,
          .tanglor_lng = holds(signature + hex("46 2E 08 00  00 01 02 78 00  00 00 00"))}},
        // Both EN are appended; DEFAULT.LNG, longer before, is emptied each
        // time and ends up holding one entry.
        {"EnGivenTwice",
         {file("NLS/TANGLOR.EN", en_source), file("DEFAULT.LNG", repeat(100, "z"))},
         {"en", "eN"},
         computed_en + computed_en,
         0,
         holds(signature + en_entry + en_entry),
         holds(en_entry)},
        {"NoEn_OldDefaultKept_OldCatalogueReplaced",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          file("tanglor.lng", repeat(100, "z")), file("DEFAULT.LNG", "old default")},
         {"fr"},
         computed_fr,
         0,
         holds(signature + fr_entry),
         unchanged()},
        // A source without message entries gives the end record alone: a
        // 7-byte entry (code, 03 00, 00 00 00).
        {"SourcesWithoutEntries",
         {file("NLS/TANGLOR.FR", ""), file("NLS/TANGLOR.PL", "# only comments\r\n\r\n#\n\n")},
         {"fr", "pl"},
         "computed FR lang block of 3 bytes\r\ncomputed PL lang block of 3 bytes\r\n",
         0,
         holds(signature + hex("46 52 03 00 00 00 00") + hex("50 4C 03 00 00 00 00")),
         absent()},
    };
}

std::vector<Case> source_cases()
{
    const std::string fr_failed = "ERROR COMPUTING LANG 'FR'\r\n";

    // The forms of a line, in one source. Block of 73 bytes (0x49).
    const std::string line_forms = "# comment\r\n"
                                   "\r\n"
                                   "\n"
                                   "12.34:text  \r\n"          // 22 0C, trailing spaces trimmed
                                   "1.2::x:y\n"                // 02 01, text ":x:y"
                                   "1.3:  two\tspaces \t \r\n" // 03 01, only the last space goes
                                   "1.4:a\rb\r\n"              // 04 01, a lone CR ends the line
                                   "70000.1:wrap\n"            // 70000 wraps to 0x1170: 01 70
                                   "1.300:x\n"                 // 0x0100 | 0x012C: 2C 01
                                   "1.256:y\n"                 // 0x0100 | 0x0100: 00 01
                                   "0.0:\x1A\n"                // 0x1A is an ordinary byte
                                   "007.008:last";             // no LF at the end: 08 07
    const std::string line_forms_block = hex("22 0C 05 74 65 78 74 00"
                                             "02 01 05 3A 78 3A 79 00"
                                             "03 01 0F 20 20 74 77 6F 09 73 70 61 63 65 73 20 09 00"
                                             "04 01 02 61 00"
                                             "01 70 05 77 72 61 70 00"
                                             "2C 01 02 78 00"
                                             "00 01 02 79 00"
                                             "00 00 02 1A 00"
                                             "08 07 05 6C 61 73 74 00"
                                             "00 00 00");

    // A comment line of a million bytes; at offset 511 stands what would read
    // as an entry if the line were cut into 511-byte pieces.
    const std::string million_byte_comment =
        "#" + repeat(510, "c") + "1.1:tail" + repeat(1'000'000 - 519, "c") + "\r\n";

    std::string hundred_thousand_skipped_lines;
    const std::string skipped_lines[] = {"# comment\r\n", "\r\n", "#\n", "\n", "\rtail after a lone CR\r\n",
                                         "#" + repeat(600, "c") + "\r\n"};
    // The line with a lone CR, whose tail kaldrun drops and kaldrun-check
    // reports, comes ten times: the check's report of the bad line after
    // them stays among its first findings.
    for (int i = 0; i < 100'000; ++i) {
        hundred_thousand_skipped_lines += skipped_lines[i % 1000 == 999 ? 5 : i % 10'000 == 4998 ? 4 : i % 4];
    }
    std::string million_byte_file_of_one_comment = "#" + repeat(1'000'000 / 6, "1.1:x ");
    million_byte_file_of_one_comment.resize(1'000'000);

    // 511 bytes of content, made of 254 digits of major number (253 leading
    // zeros and 1), ".2:" and a text of 254 bytes; then spaces past the buffer.
    const std::string content_511_text_254 = repeat(253, "0") + "1.2:" + repeat(254, "x");

    // A block of exactly 65500 bytes: 253 records of 254-byte texts (258 bytes
    // each, 65274 in all), one of 219 bytes (223), and the end record (3).
    std::string full_source = "# fills the block to its last byte\r\n";
    std::string full_block;
    for (int i = 0; i < 253; ++i) {
        full_source += "1.1:" + repeat(254, "a") + "\r\n";
        full_block += record(0x0101, repeat(254, "a"));
    }
    std::string overfull_source = full_source + "1.2:" + repeat(220, "b") + "\r\n";  // line 255
    full_source += "1.2:" + repeat(219, "b") + "\r\n";
    full_block += record(0x0102, repeat(219, "b")) + end_record;
    if (full_block.size() != 65500) throw std::logic_error("the full block is not 65500 bytes");

    return {
        {"LineForms",
         {file("NLS/TANGLOR.PL", line_forms)},
         {"pl"},
         "computed PL lang block of 73 bytes\r\n",
         0,
         holds(signature + hex("50 4C 49 00") + line_forms_block),
         absent()},

        // --- Long lines: a line is the whole physical line.
        // 510 bytes of comment and CR LF: line 2 is line 2.
        {"LongComment_LineNumbersAsInAnEditor",
         {file("NLS/TANGLOR.FR", "#" + repeat(509, "c") + "\r\nbad\r\n")},
         {"fr"},
         "ERROR: line #2 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        {"MillionByteComment_Skipped",
         {file("NLS/TANGLOR.FR", million_byte_comment + "2.0:ok\r\n")},
         {"fr"},
         "computed FR lang block of 9 bytes\r\n",
         0,
         holds(signature + hex("46 52 09 00  00 02 03 6F 6B 00  00 00 00")),
         absent()},
        // What follows a CR is dropped, however long.
        {"LongTailAfterCr_Dropped",
         {file("NLS/TANGLOR.FR", "1.1:x\r" + repeat(1000, "j") + "\n1.2:y\n")},
         {"fr"},
         "computed FR lang block of 13 bytes\r\n",
         0,
         holds(signature + hex("46 52 0D 00  01 01 02 78 00  02 01 02 79 00  00 00 00")),
         absent()},
        // Content of 512 bytes: "1.1:" and 508 bytes of text.
        {"EntryContentOf512_TooLong",
         {file("NLS/TANGLOR.FR", "1.0:a\r\n1.1:" + repeat(508, "x") + "\r\n")},
         {"fr"},
         "ERROR: line #2 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // Spaces inside the content count: x, 600 spaces, y.
        {"EntryContentWithInnerSpacesPast511_TooLong",
         {file("NLS/TANGLOR.FR", "1.1:x" + repeat(600, " ") + "y\r\n")},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // The length test comes before the malformed test.
        {"MalformedContentOf512_TooLong",
         {file("NLS/TANGLOR.FR", "bad" + repeat(509, "x") + "\n")},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // Trailing spaces are no content: 511 bytes are not too long, and the
        // entry is reported for what it is.
        {"MalformedContentOf511AndTrailingSpaces_Malformed",
         {file("NLS/TANGLOR.FR", "bad" + repeat(508, "x") + repeat(2000, " ") + "\r\n")},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // Content of 511 bytes passes the length test, but its text of 507
        // bytes does not fit a record.
        {"EntryContentOf511AndTrailingSpaces_TextTooLong",
         {file("NLS/TANGLOR.FR", "1.1:" + repeat(507, "x") + repeat(2000, " ") + "\r\n")},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // Block: 258-byte record (02 01 FF, text, 00) and end record, 261 = 0x0105.
        {"EntryContentOf511AndTrailingSpaces_Text254Accepted",
         {file("NLS/TANGLOR.FR", content_511_text_254 + repeat(2000, " ") + "\r\n")},
         {"fr"},
         "computed FR lang block of 261 bytes\r\n",
         0,
         holds(signature + hex("46 52 05 01  02 01 FF") + repeat(254, "x") + hex("00  00 00 00")),
         absent()},
        // Line numbers do not wrap at 65536.
        {"LineNumberPast65535",
         {file("NLS/TANGLOR.FR", repeat(70000, "#\r\n") + "bad\r\n")},
         {"fr"},
         "ERROR: line #70001 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},

        // 100,000 lines that are skipped, of every kind (comments short and
        // long, empty lines with CR LF, LF or a lone CR and a tail), then the
        // bad line: its number counts every physical line.
        {"HundredThousandSkippedLinesThenBadLine",
         {file("NLS/TANGLOR.FR", hundred_thousand_skipped_lines + "bad\r\n1.0:never read\r\n")},
         {"fr"},
         "ERROR: line #100001 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // The whole file is one comment line of 1,000,000 bytes, with no line
        // end; its 511-byte pieces would read as entries.
        {"MillionByteFileOfOneCommentLine",
         {file("NLS/TANGLOR.FR", million_byte_file_of_one_comment)},
         {"fr"},
         "computed FR lang block of 3 bytes\r\n",
         0,
         holds(signature + hex("46 52 03 00  00 00 00")),
         absent()},

        // --- Texts and blocks at their limits.
        {"Text254_LengthByteFF",
         {file("NLS/TANGLOR.FR", "1.0:" + repeat(254, "t") + "\r\n")},
         {"fr"},
         "computed FR lang block of 261 bytes\r\n",
         0,
         holds(signature + hex("46 52 05 01  00 01 FF") + repeat(254, "t") + hex("00  00 00 00")),
         absent()},
        {"Text255_TooLong",
         {file("NLS/TANGLOR.FR", "1.0:ok\r\n1.1:" + repeat(255, "t") + "\r\n")},
         {"fr"},
         "ERROR: line #2 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // A source saved as UTF-8 with a byte order mark: the mark's three
        // bytes stand before the first digit.
        {"ByteOrderMark_LineOneMalformed",
         {file("NLS/TANGLOR.FR", "\xEF\xBB\xBF" "1.0:Introuvable\r\n")},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        {"NoMinorDigits_Malformed",
         {file("NLS/TANGLOR.FR", "7.0:text\r\n7.:text\r\n")},
         {"fr"},
         "ERROR: line #2 of NLS\\TANGLOR.FR is malformed\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        // kaldrun reads a source in 16 KiB chunks: a CR LF cut by the chunk's
        // edge, and a last line without LF that fills the chunk exactly.
        {"CrLfAcrossTheReadChunk",
         {file("NLS/TANGLOR.FR", "#" + repeat(16374, "c") + "\n1.0:abc\r\n2.0:d")},
         {"fr"},
         "computed FR lang block of 15 bytes\r\n",
         0,
         holds(signature + "FR" + hex("0F 00") + record(0x0100, "abc") + record(0x0200, "d") + end_record),
         absent()},
        {"LastLineFillsTheReadChunk_TooLong",
         {file("NLS/TANGLOR.FR", "1.0:" + repeat(16380, "x"))},
         {"fr"},
         "ERROR: line #1 of NLS\\TANGLOR.FR is too long\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
        {"CommentFillsTheReadChunk",
         {file("NLS/TANGLOR.FR", "#" + repeat(16383, "c") + "\n1.0:x")},
         {"fr"},
         "computed FR lang block of 8 bytes\r\n",
         0,
         holds(signature + "FR" + hex("08 00") + record(0x0100, "x") + end_record),
         absent()},
        // 65500 = DC FF.
        {"BlockOf65500_Fits",
         {file("NLS/TANGLOR.EN", full_source)},
         {"en"},
         "computed EN lang block of 65500 bytes\r\n",
         0,
         holds(signature + "EN" + hex("DC FF") + full_block),
         holds("EN" + hex("DC FF") + full_block)},
        {"BlockOf65501_DoesNotFit",
         {file("NLS/TANGLOR.FR", overfull_source)},
         {"fr"},
         "ERROR: line #255 of NLS\\TANGLOR.FR does not fit in the 65500-byte language block\r\n" + fr_failed,
         1,
         holds(signature),
         absent()},
    };
}

// Nothing but entries ever reaches the catalogue, and no input is written
// over: the run is refused when an output file is a source or the other
// output (through a hard or symbolic link), and a closed standard descriptor
// cannot lend its number to an output file.
std::vector<Case> output_safety_cases()
{
    // 120 languages print more than the 4 KiB that fill standard output's
    // buffer, which would then be written to whatever file descriptor 1 is.
    const std::vector<std::string> many_fr(120, "fr");
    std::string many_fr_catalogue = signature;
    for (std::size_t i = 0; i < many_fr.size(); ++i) many_fr_catalogue += fr_entry;

    return {
        {"ClosedStandardOutput",
         {file("NLS/TANGLOR.FR", fr_source)},
         many_fr,
         "",
         0,
         holds(many_fr_catalogue),
         absent(),
         {},
         {1}},
        // Descriptor 0 is reopened first: else the null device opened for 1
        // would be given 0.
        {"ClosedStandardInputAndOutput",
         {file("NLS/TANGLOR.FR", fr_source)},
         many_fr,
         "",
         0,
         holds(many_fr_catalogue),
         absent(),
         {.skip_reason = "wine itself breaks (a protocol error with its server) when started with standard "
                         "input and output closed"},
         {0, 1}},
        // The catalogue would take descriptor 1 and the first source 2.
        {"ClosedStandardOutputAndError",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source)},
         many_fr,
         "",
         0,
         holds(many_fr_catalogue),
         absent(),
         {},
         {1, 2}},

        // --- tanglor.lng is a source given: emptying it would lose the
        // source. Refused with nothing written, the arguments after it not
        // looked at.
        {"CatalogueIsSource_HardLink",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          hard_link("tanglor.lng", "NLS/TANGLOR.EN")},
         {"en", "fr"},
         "ERR: TANGLOR.LNG is the same file as NLS\\TANGLOR.EN\n",
         1,
         unchanged(),
         absent()},
        {"CatalogueIsSource_Symlink",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          symlink("tanglor.lng", "NLS/TANGLOR.FR")},
         {"en", "fr"},
         "ERR: TANGLOR.LNG is the same file as NLS\\TANGLOR.FR\n",
         1,
         unchanged(),
         absent()},
        // Every code is compared, also one after a word that is no code.
        {"CatalogueIsSource_AfterInvalidArgument",
         {file("NLS/TANGLOR.FR", fr_source), symlink("tanglor.lng", "NLS/TANGLOR.FR")},
         {"xyz", "Fr"},
         "ERR: TANGLOR.LNG is the same file as NLS\\TANGLOR.FR\n",
         1,
         unchanged(),
         absent()},
        // A symlink to a source that does not exist: opening the catalogue
        // creates the file, which is then the source given. Refused, rather
        // than compiling the empty catalogue as the language.
        {"CatalogueIsSource_DanglingSymlink",
         {file("NLS/TANGLOR.FR", fr_source), symlink("tanglor.lng", "NLS/TANGLOR.DE")},
         {"fr", "de"},
         "ERR: TANGLOR.LNG is the same file as NLS\\TANGLOR.DE\n",
         1,
         unchanged(),
         absent()},

        // --- DEFAULT.LNG, written when EN is given, is the catalogue or a
        // source given.
        {"DefaultIsCatalogue_Symlink",
         {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", "old catalogue"),
          symlink("DEFAULT.LNG", "tanglor.lng")},
         {"en"},
         "ERR: DEFAULT.LNG is the same file as TANGLOR.LNG\n",
         1,
         unchanged(),
         unchanged()},
        // With no catalogue yet, the link points nowhere until the run
        // creates the catalogue; it is refused all the same, the new
        // catalogue left empty.
        {"DefaultIsCatalogue_SymlinkToMissingCatalogue",
         {file("NLS/TANGLOR.EN", en_source), symlink("DEFAULT.LNG", "tanglor.lng")},
         {"en"},
         "ERR: DEFAULT.LNG is the same file as TANGLOR.LNG\n",
         1,
         holds(""),
         unchanged()},
        {"DefaultIsCatalogue_HardLink",
         {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", "old catalogue"),
          hard_link("DEFAULT.LNG", "tanglor.lng")},
         {"fr", "en"},
         "ERR: DEFAULT.LNG is the same file as TANGLOR.LNG\n",
         1,
         unchanged(),
         unchanged()},
        {"DefaultIsSource_Symlink",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          symlink("DEFAULT.LNG", "NLS/TANGLOR.EN")},
         {"fr", "en"},
         "ERR: DEFAULT.LNG is the same file as NLS\\TANGLOR.EN\n",
         1,
         absent(),
         unchanged()},
        // Any source given, not only EN's: writing DEFAULT.LNG would
        // overwrite it.
        {"DefaultIsSource_HardLinkToOtherLanguage",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          hard_link("DEFAULT.LNG", "NLS/TANGLOR.FR")},
         {"en", "fr"},
         "ERR: DEFAULT.LNG is the same file as NLS\\TANGLOR.FR\n",
         1,
         absent(),
         unchanged()},
        // Without EN, DEFAULT.LNG is not written, so it may be anything.
        {"DefaultIsSource_WithoutDefaultLanguage",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          symlink("DEFAULT.LNG", "NLS/TANGLOR.EN")},
         {"fr"},
         computed_fr,
         0,
         holds(signature + fr_entry),
         unchanged()},
        // Both outputs thrown away: a device holds nothing to lose, so it is
        // no match.
        {"BothOutputsToNullDevice",
         {file("NLS/TANGLOR.EN", en_source), symlink("tanglor.lng", "/dev/null"), symlink("DEFAULT.LNG", "/dev/null")},
         {"en"},
         computed_en,
         0,
         unchanged(),
         unchanged(),
         {.skip_reason = "a symlink to /dev/null, a device that Windows does not have"}},
        // The catalogue's match is told first.
        {"CatalogueAndDefaultAreSources",
         {file("NLS/TANGLOR.EN", en_source), file("NLS/TANGLOR.FR", fr_source),
          symlink("DEFAULT.LNG", "NLS/TANGLOR.EN"), symlink("tanglor.lng", "NLS/TANGLOR.FR")},
         {"en", "fr"},
         "ERR: TANGLOR.LNG is the same file as NLS\\TANGLOR.FR\n",
         1,
         unchanged(),
         unchanged()},
    };
}

// "N> file", "N>> file" and "N>&M" of the shell.
StreamRedirection to_file(int descriptor, std::string file) { return {descriptor, std::move(file), false}; }
StreamRedirection appended(int descriptor, std::string file) { return {descriptor, std::move(file), true}; }
StreamRedirection copied(int descriptor, int copy_of) { return {descriptor, {}, false, copy_of}; }

// A case run with standard output or error redirected; what the program
// prints on either stream that is not redirected is compared.
Case console_case(std::string name, std::vector<SetUpItem> set_up, std::vector<std::string> arguments,
                  std::vector<StreamRedirection> redirections, std::string standard_output,
                  std::string standard_error, int exit_status, ExpectedFile tanglor_lng, ExpectedFile default_lng,
                  OnWindows on_windows = {})
{
    return {std::move(name), std::move(set_up), std::move(arguments), std::move(standard_output), exit_status,
            std::move(tanglor_lng), std::move(default_lng), std::move(on_windows), {}, std::move(redirections),
            std::move(standard_error)};
}

// Standard output or error that writes to tanglor.lng or DEFAULT.LNG (the
// shell has opened the file, and emptied it for ">", before the run starts)
// is refused before any file is touched: no console line, no signature, no
// emptying. The refusal is told on the other stream; when both are output
// files, on neither. A stream that is redirected shows nothing here.
std::vector<Case> console_cases()
{
    // Under wine a standard stream that is a Linux file is a handle without
    // a volume or name: GetFileInformationByHandle fails on it, so kaldrun.exe
    // cannot tell which file it is and writes its report there as before.
    const OnWindows unidentified = {
        .skip_reason = "wine gives no identity for a standard stream that it was handed as a Linux file"};
    const std::string old_catalogue = "old catalogue";
    const std::string old_default = "old default";
    const std::string output_is_catalogue = "ERR: standard output is TANGLOR.LNG\n";
    return {
        // The shell creates the catalogue that "> tanglor.lng" names.
        console_case("ConsoleOutputCreatesCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("DEFAULT.LNG", old_default)}, {"en"},
                     {to_file(1, "tanglor.lng")}, "", output_is_catalogue, 1, holds(""), unchanged(), unidentified),
        console_case("ConsoleOutputAppendsToCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue),
                      file("DEFAULT.LNG", old_default)},
                     {"en"}, {appended(1, "tanglor.lng")}, "", output_is_catalogue, 1, unchanged(), unchanged(), unidentified),
        // Not even the usage line goes into it.
        console_case("ConsoleOutputAppendsToCatalogue_NoArguments",
                     {file("tanglor.lng", old_catalogue)}, {}, {appended(1, "tanglor.lng")}, "",
                     output_is_catalogue, 1, unchanged(), absent(), unidentified),
        console_case("ConsoleOutputAppendsToHardLinkOfCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue),
                      hard_link("report.txt", "tanglor.lng")},
                     {"en"}, {appended(1, "report.txt")}, "", output_is_catalogue, 1, unchanged(), absent(), unidentified),
        console_case("ConsoleErrorAppendsToCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue)}, {"en"},
                     {appended(2, "tanglor.lng")}, "ERR: standard error is TANGLOR.LNG\n", "", 1, unchanged(),
                     absent(), unidentified),
        // "2> tanglor.lng >&2": no stream left to tell it on.
        console_case("ConsoleOutputAndErrorToCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue)}, {"en"},
                     {to_file(2, "tanglor.lng"), copied(1, 2)}, "", "", 1, holds(""), absent(), unidentified),
        console_case("ConsoleOutputAndErrorAppendToCatalogue",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue)}, {"en"},
                     {appended(2, "tanglor.lng"), copied(1, 2)}, "", "", 1, unchanged(), absent(), unidentified),
        // The catalogue is not emptied either.
        console_case("ConsoleOutputToDefault",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue),
                      file("DEFAULT.LNG", old_default)},
                     {"en"}, {to_file(1, "DEFAULT.LNG")}, "", "ERR: standard output is DEFAULT.LNG\n", 1,
                     unchanged(), holds(""), unidentified),
        // Without EN DEFAULT.LNG is not written, but the report would be.
        console_case("ConsoleOutputAppendsToDefault_WithoutDefaultLanguage",
                     {file("NLS/TANGLOR.FR", fr_source), file("DEFAULT.LNG", old_default)}, {"fr"},
                     {appended(1, "DEFAULT.LNG")}, "", "ERR: standard output is DEFAULT.LNG\n", 1, absent(),
                     unchanged(), unidentified),
        console_case("ConsoleErrorAppendsToDefault",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue),
                      file("DEFAULT.LNG", old_default)},
                     {"en"}, {appended(2, "DEFAULT.LNG")}, "ERR: standard error is DEFAULT.LNG\n", "", 1,
                     unchanged(), unchanged(), unidentified),
        console_case("ConsoleOutputToCatalogue_ErrorToDefault",
                     {file("NLS/TANGLOR.EN", en_source), file("tanglor.lng", old_catalogue),
                      file("DEFAULT.LNG", old_default)},
                     {"en"}, {appended(1, "tanglor.lng"), appended(2, "DEFAULT.LNG")}, "", "", 1, unchanged(),
                     unchanged(), unidentified),
        // The report thrown away where the outputs are: devices are no
        // match, even all three the same one.
        console_case("ConsoleOutputAndOutputsToNullDevice",
                     {file("NLS/TANGLOR.EN", en_source), symlink("tanglor.lng", "/dev/null"),
                      symlink("DEFAULT.LNG", "/dev/null")},
                     {"en"}, {to_file(1, "/dev/null")}, "", "", 0, unchanged(), unchanged(),
                     {.skip_reason = "a symlink to /dev/null, a device that Windows does not have"}),
    };
}

std::vector<Case> all_cases()
{
    std::vector<Case> cases = driver_cases();
    for (std::vector<Case> more : {source_cases(), output_safety_cases(), console_cases()}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

// ---------------------------------------------------------------------------
// The driver

std::string escaped(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') text += "\\r";
        else if (byte == '\n') text += "\\n";
        else if (byte == '\\') text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F) text += c;
        else {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
        }
    }
    return text;
}

// Empty when equal; otherwise the sizes and the bytes around the first
// difference, so that a 65 KB mismatch stays readable.
std::string difference(std::string_view expected, std::string_view actual)
{
    if (expected == actual) return {};
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
    const std::size_t from = at > 24 ? at - 24 : 0;
    const auto window = [&](std::string_view bytes) {
        if (from >= bytes.size()) return std::string("(ends before)");
        return (from > 0 ? "..." : "") + escaped(bytes.substr(from, 64))
               + (from + 64 < bytes.size() ? "..." : "");
    };
    std::ostringstream out;
    out << "expected " << expected.size() << " bytes, got " << actual.size()
        << "; first difference at offset " << at << "\n  expected: " << window(expected)
        << "\n  actual:   " << window(actual);
    return out.str();
}

// What a symlink of the set-up holds: an absolute target as it is, a target
// in the scratch directory relative to the link's folder.
fs::path link_target(const ScratchDirectory& scratch, const SetUpItem& item)
{
    const fs::path target(item.bytes);
    if (target.is_absolute()) return target;
    return fs::relative(scratch.path() / target, (scratch.path() / item.path).parent_path());
}

void set_up(const ScratchDirectory& scratch, const SetUpItem& item)
{
    const fs::path where = scratch.path() / item.path;
    switch (item.kind) {
    case SetUpItem::Kind::file:
        scratch.write_file(item.path, item.bytes);
        break;
    case SetUpItem::Kind::directory:
        fs::create_directories(where);
        break;
    case SetUpItem::Kind::symlink_to_dev_full:
        fs::create_directories(where.parent_path());
        fs::create_symlink("/dev/full", where);
        break;
    case SetUpItem::Kind::hard_link:
        fs::create_directories(where.parent_path());
        fs::create_hard_link(scratch.path() / item.bytes, where);
        break;
    case SetUpItem::Kind::symlink:
        fs::create_directories(where.parent_path());
        fs::create_symlink(link_target(scratch, item), where);
        break;
    }
}

void expect_output_file(const ScratchDirectory& scratch, const Case& c, const fs::path& name,
                        const ExpectedFile& expected)
{
    SCOPED_TRACE(name.string());
    const fs::path where = scratch.path() / name;
    const fs::file_status status = fs::symlink_status(where);

    ExpectedFile wanted = expected;
    const SetUpItem* before = nullptr;
    if (expected.kind == ExpectedFile::Kind::unchanged) {
        for (const SetUpItem& item : c.set_up) {
            if (item.path == name) before = &item;
        }
        if (before == nullptr) wanted = absent();
        else if (before->kind == SetUpItem::Kind::file) wanted = holds(before->bytes);
    }

    if (wanted.kind == ExpectedFile::Kind::absent) {
        EXPECT_FALSE(fs::exists(status)) << "should not exist";
    } else if (wanted.kind == ExpectedFile::Kind::bytes) {
        ASSERT_TRUE(fs::is_regular_file(status)) << "should be a regular file";
        const std::string diff = difference(wanted.bytes, scratch.read_file(name).value_or(""));
        EXPECT_TRUE(diff.empty()) << diff;
    } else if (before->kind == SetUpItem::Kind::directory) {
        EXPECT_TRUE(fs::is_directory(status)) << "should still be the directory set up";
    } else if (before->kind == SetUpItem::Kind::hard_link) {
        ASSERT_TRUE(fs::is_regular_file(status)) << "should still be a regular file";
        EXPECT_TRUE(fs::equivalent(where, scratch.path() / before->bytes))
            << "should still be the file it was linked to, " << before->bytes;
    } else if (before->kind == SetUpItem::Kind::symlink) {
        ASSERT_TRUE(fs::is_symlink(status)) << "should still be the symlink set up";
        EXPECT_EQ(fs::read_symlink(where), link_target(scratch, *before));
    } else {
        ASSERT_TRUE(fs::is_symlink(status)) << "should still be the symlink set up";
        EXPECT_EQ(fs::read_symlink(where), fs::path("/dev/full"));
    }
}

// On Windows a name also finds a file whose name differs in the case of its
// letters only. Returns the name of the file in the scratch directory that
// Windows finds by name, or name itself when there is none; two such files
// would be two where Windows sees one, and fail the case.
fs::path windows_name(const ScratchDirectory& scratch, const fs::path& name)
{
    const auto folded = [](std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    };
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        if (folded(entry.path().filename().string()) == folded(name.string())) {
            found.push_back(entry.path().filename());
        }
    }
    if (found.size() > 1) ADD_FAILURE() << "names that differ in case only, for " << name.string();
    return found.empty() ? name : found.front();
}

// The program under test, from the environment (run_program also takes
// KALDRUN_TEST_LAUNCHER, wine's loader for a .exe):
//   KALDRUN_BINARY    the program to run; by default the kaldrun built with these tests
//   KALDRUN_TARGET    "windows" when the program is a Windows build, "dos" when it is
//                     KALDRUN.COM (run under DOSBox, see dosbox_run.h); empty or
//                     "linux" otherwise
struct Target {
    std::string binary = KALDRUN_BINARY;
    std::string platform;
    bool windows() const { return platform == "windows"; }
    bool dos() const { return platform == "dos"; }
};

Target target_from_environment()
{
    Target target;
    if (const char* binary = std::getenv("KALDRUN_BINARY"); binary != nullptr && *binary != '\0') {
        target.binary = binary;
    }
    if (const char* platform = std::getenv("KALDRUN_TARGET")) target.platform = platform;
    return target;
}

// Windows' standard output is a text stream: every LF the program writes
// reaches the pipe as CR LF, so a message's own CR LF arrives as CR CR LF.
std::string through_text_stream(std::string_view bytes)
{
    std::string arrived;
    for (const char c : bytes) {
        if (c == '\n') arrived += '\r';
        arrived += c;
    }
    return arrived;
}

// Whether a case's Windows part holds on DOS too: its file system is like
// Windows' in what the cases show (names found in any case, a directory
// that fails to open), but it keeps a name's last dot, where Windows drops
// it, and so finds no NLS\TANGLOR.F for NLS\TANGLOR.F. as Linux does not.
bool windows_part_holds_on_dos(const Case& c) { return c.name != "CodeEndingInDot"; }

// Why a case cannot run against the DOS build, or nothing when it can.
// What Windows cannot run DOS cannot either (a device, a stream's identity). DOS knows no links and no
// file identities, a program cannot be started there with a standard
// handle closed, and DOSBox takes no "[" in a file name.
std::string left_out_on_dos(const Case& c)
{
    if (!c.on_windows.skip_reason.empty()) return c.on_windows.skip_reason;
    for (const SetUpItem& item : c.set_up) {
        if (item.kind == SetUpItem::Kind::hard_link || item.kind == SetUpItem::Kind::symlink) {
            return "a link: DOS has no links, nor file identities to find one by";
        }
    }
    if (!c.closed_descriptors.empty()) return "a standard handle closed at the start, which DOS cannot do";
    if (c.name == "BytesFrom0x61UpAreLowered") return "NLS\\TANGLOR.E[, a name DOS does not take";
    return {};
}

// The cases for the program under test: against the DOS build, those left
// out above are not registered at all.
std::vector<Case> cases_for_target()
{
    std::vector<Case> cases = all_cases();
    if (target_from_environment().dos()) {
        std::erase_if(cases, [](const Case& c) { return !left_out_on_dos(c).empty(); });
    }
    return cases;
}

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, Run)
{
    static const Target target = target_from_environment();
    ASSERT_TRUE(target.platform.empty() || target.platform == "linux" || target.windows() || target.dos())
        << "KALDRUN_TARGET is neither linux, windows nor dos: " << target.platform;

    Case c = GetParam();
    if (target.windows() || (target.dos() && windows_part_holds_on_dos(c))) {
        const OnWindows& windows = c.on_windows;
        if (!windows.skip_reason.empty()) GTEST_SKIP() << "not on Windows: " << windows.skip_reason;
        if (windows.set_up) c.set_up = *windows.set_up;
        if (windows.arguments) c.arguments = *windows.arguments;
        if (windows.standard_output) c.standard_output = *windows.standard_output;
        if (windows.exit_status) c.exit_status = *windows.exit_status;
        if (windows.tanglor_lng) c.tanglor_lng = *windows.tanglor_lng;
        if (windows.default_lng) c.default_lng = *windows.default_lng;
    }
    if (target.windows() || target.dos()) c.standard_output = through_text_stream(c.standard_output);

    // valgrind reports what it finds on standard error: without it, it fails
    // whatever the program does. (wine runs without it.)
    const bool under_memory_checker = !target.windows() && std::getenv("KALDRUN_TEST_LAUNCHER") != nullptr;
    // The memory checker's test leaves such a case out by its filter.
    ASSERT_FALSE(under_memory_checker
                 && std::find(c.closed_descriptors.begin(), c.closed_descriptors.end(), 2) != c.closed_descriptors.end())
        << "closes standard error, which the memory checker needs";

    ScratchDirectory scratch;
    for (const SetUpItem& item : c.set_up) set_up(scratch, item);

    const ProgramResult result =
        target.dos()
            ? run_in_dosbox(dosbox_setting_from_environment(), target.binary, c.arguments, scratch.path())
            : run_program(target.binary, c.arguments, scratch.path(), {}, 0, c.closed_descriptors, c.redirections);

    const std::string stdout_diff = difference(c.standard_output, result.standard_output);
    EXPECT_TRUE(stdout_diff.empty()) << "standard output: " << stdout_diff;
    if (c.standard_error) {
        const std::string expected_error =
            target.windows() ? through_text_stream(*c.standard_error) : *c.standard_error;
        const std::string stderr_diff = difference(expected_error, result.standard_error);
        EXPECT_TRUE(stderr_diff.empty()) << "standard error: " << stderr_diff;
    }
    EXPECT_EQ(result.exit_status, c.exit_status);
    std::vector<fs::path> output_names;
    for (const auto& [name, expected] : {std::pair{fs::path("tanglor.lng"), c.tanglor_lng},
                                         std::pair{fs::path("DEFAULT.LNG"), c.default_lng}}) {
        output_names.push_back(target.windows() || target.dos() ? windows_name(scratch, name) : name);
        expect_output_file(scratch, c, output_names.back(), expected);
    }
    // kaldrun writes nothing but its two outputs: every other file it was
    // given, its sources among them, holds what it held before.
    for (const SetUpItem& item : c.set_up) {
        if (item.kind != SetUpItem::Kind::file) continue;
        if (std::find(output_names.begin(), output_names.end(), item.path) != output_names.end()) continue;
        EXPECT_EQ(scratch.read_file(item.path), item.bytes) << item.path.string() << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(cases_for_target()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Two runs in one directory at the same moment, the second started a little
// after the first and three quarters as long. The second to take the lock
// waits for the first, so the catalogue is always exactly one run's output,
// and DEFAULT.LNG the EN run's. Without the lock both would write the file at
// once, each at its own offset: where they keep pace the bytes are mixed,
// and where the shorter one trails it leaves the longer one's tail behind
// its own output. Each run alone gives the outputs compared with.
TEST(ConcurrentRuns, LeaveOneRunsCatalogue)
{
    static const Target target = target_from_environment();
    // Thousands of entries make each run write for milliseconds; under wine,
    // where each write is slower and a start takes a good part of a second,
    // fewer entries and tries. EN once: each EN rewrites DEFAULT.LNG.
    const std::size_t codes = target.windows() ? 600 : 3000;
    const int tries = target.windows() ? 4 : 20;
    const std::vector<std::string> french_run(codes, "fr");
    std::vector<std::string> english_run(codes * 3 / 4, "fr");
    english_run.front() = "en";

    struct Outputs {
        std::optional<std::string> catalogue;
        std::optional<std::string> default_catalogue;
    };
    const auto run_alone = [&](const std::vector<std::string>& arguments) {
        ScratchDirectory scratch;
        scratch.write_file("NLS/TANGLOR.EN", en_source);
        scratch.write_file("NLS/TANGLOR.FR", fr_source);
        EXPECT_EQ(run_program(target.binary, arguments, scratch.path()).exit_status, 0);
        return Outputs{scratch.read_file("tanglor.lng"), scratch.read_file("DEFAULT.LNG")};
    };
    const Outputs french_alone = run_alone(french_run);
    const Outputs english_alone = run_alone(english_run);
    ASSERT_TRUE(french_alone.catalogue && english_alone.catalogue && english_alone.default_catalogue);

    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE("try " + std::to_string(i + 1));
        ScratchDirectory scratch;
        scratch.write_file("NLS/TANGLOR.EN", en_source);
        scratch.write_file("NLS/TANGLOR.FR", fr_source);
        for (const ProgramResult& result :
             run_programs_together(target.binary, {french_run, english_run}, scratch.path())) {
            EXPECT_EQ(result.exit_status, 0);
        }
        const std::optional<std::string> catalogue = scratch.read_file("tanglor.lng");
        ASSERT_TRUE(catalogue.has_value());
        EXPECT_TRUE(catalogue == french_alone.catalogue || catalogue == english_alone.catalogue)
            << "the catalogue is neither run's output: " << catalogue->size() << " bytes, where FR's run writes "
            << french_alone.catalogue->size() << " and EN's " << english_alone.catalogue->size();
        EXPECT_EQ(scratch.read_file("DEFAULT.LNG"), english_alone.default_catalogue);
    }
}

// Standard output is the run's report, not its product: when it cannot be
// written, the files are still complete and the run succeeds.
TEST(UncheckedReport, ReaderOfTheReportGone)
{
    if (target_from_environment().windows()) GTEST_SKIP() << "the pipe is given by its /dev/fd name";
    // A pipe whose reading end is closed: a write to it fails with EPIPE, or
    // by default ends the writer with SIGPIPE. 120 languages fill standard
    // output's buffer long before the run ends.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    std::vector<std::string> codes(120, "fr");
    codes.push_back("en");
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", en_source);
    scratch.write_file("NLS/TANGLOR.FR", fr_source);
    const ProgramResult result =
        run_program(target_from_environment().binary, codes, scratch.path(), "/dev/fd/" + std::to_string(ends[1]));
    close(ends[1]);
    EXPECT_EQ(result.exit_status, 0) << "(-1: ended by a signal)";
    std::string catalogue = signature;
    for (std::size_t i = 0; i < 120; ++i) catalogue += fr_entry;
    EXPECT_EQ(scratch.read_file("tanglor.lng"), catalogue + en_entry);
    EXPECT_EQ(scratch.read_file("DEFAULT.LNG"), en_entry);
}

// A file of the project beside the outputs takes the report as any other
// file does: only tanglor.lng and DEFAULT.LNG are refused.
TEST(ConsoleStreams, ReportInAnotherFileOfTheProject)
{
    const Target target = target_from_environment();
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", en_source);
    scratch.write_file("NLS/TANGLOR.FR", fr_source);
    scratch.write_file("report.txt", "earlier\n");
    const ProgramResult result = run_program(target.binary, {"en", "fr"}, scratch.path(), {}, 0, {},
                                             {appended(1, "report.txt"), copied(2, 1)});
    EXPECT_EQ(result.exit_status, 0);
    const std::string report = computed_en + computed_fr;
    EXPECT_EQ(scratch.read_file("report.txt"), "earlier\n" + (target.windows() ? through_text_stream(report) : report));
    EXPECT_EQ(scratch.read_file("tanglor.lng"), signature + en_entry + fr_entry);
    EXPECT_EQ(scratch.read_file("DEFAULT.LNG"), en_entry);
}

TEST(UncheckedReport, FullDiskBehindStandardOutput)
{
    if (target_from_environment().windows()) GTEST_SKIP() << "Windows has no /dev/full";
    ScratchDirectory scratch;
    scratch.write_file("NLS/TANGLOR.EN", en_source);
    const ProgramResult result = run_program(target_from_environment().binary, {"en"}, scratch.path(), "/dev/full");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(scratch.read_file("tanglor.lng"), signature + en_entry);
    EXPECT_EQ(scratch.read_file("DEFAULT.LNG"), en_entry);
}

} // namespace

// ---------------------------------------------------------------------------
// kaldrun-check agrees with kaldrun on every source of the cases above: it
// finds an error in a source exactly when kaldrun fails on it, at the same
// first line and for the same reason.

namespace {

// What kaldrun or kaldrun-check says is wrong with one source.
struct SourceVerdict {
    std::string reason;  // "", "malformed", "too long", "does not fit" or "unreadable"
    std::uint64_t line = 0;

    bool operator==(const SourceVerdict&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SourceVerdict& verdict)
{
    if (verdict.reason.empty()) return out << "no error";
    return out << verdict.reason << " at line " << verdict.line;
}

// The codes that kaldrun compiled, in order, and its verdict on the source
// where it stopped, if it stopped at a source.
struct KaldrunRun {
    std::vector<std::string> compiled;
    std::string failed_code;
    SourceVerdict failure;
};

KaldrunRun read_kaldrun_output(const std::string& output)
{
    KaldrunRun run;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("computed ")) run.compiled.push_back(line.substr(9, 2));
        else if (line.starts_with("ERROR: FAILED TO OPEN") || line.starts_with("ERROR: FAILED TO READ")) {
            run.failure = {"unreadable", 0};
        } else if (line.starts_with("ERROR: line #")) {
            run.failure.line = std::stoull(line.substr(13));
            for (const char* reason : {"malformed", "too long", "does not fit"}) {
                if (line.find(reason) != std::string::npos) run.failure.reason = reason;
            }
        } else if (line.starts_with("ERROR COMPUTING LANG '")) {
            run.failed_code = line.substr(22, 2);
        }
    }
    return run;
}

// kaldrun-check's first error about path that kaldrun would also stop at.
SourceVerdict first_source_error(const std::string& output, const std::string& path)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(path + ":")) continue;
        const std::string rest = line.substr(path.size() + 1);
        std::uint64_t number = 0;
        std::size_t at = 0;
        while (at < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at]))) {
            number = number * 10 + static_cast<std::uint64_t>(rest[at++] - '0');
        }
        const std::string error_mark = at == 0 ? " error: " : ": error: ";
        if (rest.compare(at, error_mark.size(), error_mark) != 0) continue;
        const std::string message = rest.substr(at + error_mark.size());
        // A line that kaldrun reads in part, dropping its tail, is an error
        // to the check alone: kaldrun takes it without a word.
        if (message.starts_with("this line holds a")) continue;
        // A byte order mark is what makes line 1 malformed.
        if (message.starts_with("the file starts with a UTF-8 byte order mark")) return {"malformed", number};
        for (const char* reason : {"malformed", "too long", "does not fit", "unreadable"}) {
            if (message.starts_with(std::string(reason) + ":")) return {reason, number};
        }
    }
    return {};
}

class CheckAgrees : public testing::TestWithParam<Case> {};

TEST_P(CheckAgrees, WithKaldrun)
{
    if (target_from_environment().windows()) GTEST_SKIP() << "compares the Linux builds";
    const Case& c = GetParam();
    KaldrunRun kaldrun;
    {
        ScratchDirectory scratch;
        for (const SetUpItem& item : c.set_up) set_up(scratch, item);
        kaldrun = read_kaldrun_output(run_program(KALDRUN_BINARY, c.arguments, scratch.path()).standard_output);
    }
    std::vector<std::string> codes = kaldrun.compiled;
    if (!kaldrun.failed_code.empty()) codes.push_back(kaldrun.failed_code);
    ASSERT_FALSE(codes.empty()) << "kaldrun looked at no source";

    ScratchDirectory scratch;
    for (const SetUpItem& item : c.set_up) set_up(scratch, item);
    const ProgramResult check = run_program(KALDRUN_CHECK_BINARY, codes, scratch.path());
    for (const std::string& code : kaldrun.compiled) {
        EXPECT_EQ(first_source_error(check.standard_output, "NLS/TANGLOR." + code), SourceVerdict{})
            << "kaldrun compiled " << code;
    }
    if (!kaldrun.failed_code.empty()) {
        EXPECT_EQ(first_source_error(check.standard_output, "NLS/TANGLOR." + kaldrun.failed_code), kaldrun.failure)
            << "kaldrun failed on " << kaldrun.failed_code;
        EXPECT_EQ(check.exit_status, 1);
    }
}

// The cases in which kaldrun reads a source: the others (a bad argument, a
// catalogue that would overwrite a source) stop before any, and leave
// nothing for kaldrun-check to agree with. The expected report tells, where
// standard output shows it; where the case redirects or closes it, this
// test's own run (which does neither) reads a source when it is given codes
// of two letters.
std::vector<Case> cases_reading_a_source()
{
    std::vector<Case> reading;
    for (const Case& c : all_cases()) {
        const bool report_shown = c.redirections.empty()
            && std::find(c.closed_descriptors.begin(), c.closed_descriptors.end(), 1) == c.closed_descriptors.end();
        const KaldrunRun expected = read_kaldrun_output(c.standard_output);
        const bool codes_given = !c.arguments.empty()
            && std::all_of(c.arguments.begin(), c.arguments.end(), [](const std::string& a) { return a.size() == 2; });
        if (report_shown ? !expected.compiled.empty() || !expected.failed_code.empty() : codes_given) {
            reading.push_back(c);
        }
    }
    return reading;
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckAgrees, testing::ValuesIn(cases_reading_a_source()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
