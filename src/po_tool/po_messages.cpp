/*
 * Builds every text that kaldrun-po prints: the usage, help and version texts, the usage-error
 * messages, and the diagnostics and summary lines of export and import. Most functions return a
 * bare sentence that the caller joins to a file place through error_line, warning_line or
 * note_line, which pass the tool name and level on to diagnostic_line. A few functions return
 * whole lines that end in a newline. Text read from files, such as translations, charset names and
 * language codes, goes through append_shown by way of quoted or unquoted, so none of its bytes can
 * act on the terminal. No function keeps state, so they can be called in any order.
 */
#include "po_tool/po_messages.h"

#include "cli/usage_messages.h"
#include "codepage/character_names.h"
#include "codepage/code_page.h"
#include "codepage/transliteration.h"
#include "codepage/utf8.h"
#include "diagnostics/diagnostic_line.h"
#include "platform/file_replace.h"
#include "po_tool/po_merge.h"
#include "source/source_files.h"

#include <cstdio>
#include <vector>

#ifndef KALDRUN_VERSION
#error "KALDRUN_VERSION comes from the project's version in CMakeLists.txt"
#endif

// Synopsis of both commands. The continuation lines are indented so that they line up under the
// command words after the tool name.
const char po_usage_text[] =
    "usage: kaldrun-po [-C DIR] export [--charset [XX=]CPnnn]...\n"
    "                  [--force | --keep-source] [-o PO_DIR] [XX ...]\n"
    "       kaldrun-po [-C DIR] import [--charset [XX=]CPnnn]...\n"
    "                  [--force | --keep-source] [--lang XX] [--transliterate]\n"
    "                  PO_FILE...\n";

// The option list and the code-page list here are plain literals, not built from the parser or
// from code_page_names, so a change to either must be made in this text by hand as well.
const char po_help_text[] =
    "\n"
    "Turns the language sources NLS/TANGLOR.XX of the current directory (DIR with\n"
    "-C) into gettext PO files for translators' editors and platforms, and back.\n"
    "\n"
    "export  writes PO_DIR/tanglor.pot, the template of the English messages, and\n"
    "        PO_DIR/xx.po for each language given (with no code: every source\n"
    "        found, and every xx.po in PO_DIR). An existing xx.po is brought up to\n"
    "        date in place: its translations kept, new English messages added\n"
    "        untranslated, changed ones marked fuzzy, edits made in the source\n"
    "        since carried in. With no source yet, xx.po starts a new language.\n"
    "import  writes NLS/TANGLOR.XX from each PO file, in English's order, with\n"
    "        its translations that are neither fuzzy nor stale (made for an\n"
    "        older English text); a message edited only in the source keeps\n"
    "        the source's text. The language comes from the PO file's Language\n"
    "        header or its name, which must agree. A letter written with a\n"
    "        combining accent is written as the one character of the code page.\n"
    "        A source that kaldrun-check would find in error is not written:\n"
    "        every error is listed.\n"
    "\n"
    "Both keep xx.base beside xx.po, the record of what the two held when last\n"
    "brought together: an edit made on one side is kept, and a message edited\n"
    "on both sides differently is a conflict, which writes nothing for its\n"
    "language until settled. The record keeps up to 8 generations, each named\n"
    "in the X-Kaldrun-Base header of the xx.po exported with it, so that an\n"
    "older copy of xx.po is merged against what it was made from.\n"
    "\n"
    "  --charset XX=CPnnn  XX's source is in DOS code page nnn\n"
    "  --charset CPnnn     every source but EN's is (else each source's \"# charset:\"\n"
    "                      line, else the PO file's X-Kaldrun-Code-Page)\n"
    "  --force             on a conflict, take the PO file's text; import: also\n"
    "                      drop the source's translations that the PO file leaves\n"
    "                      out\n"
    "  --keep-source       on a conflict, keep the source's text\n"
    "  -o PO_DIR, --output PO_DIR\n"
    "                      export: the directory of the PO files (default: po)\n"
    "  --lang XX           import: the language of the one PO file given\n"
    "  --transliterate     import: where the source's code page lacks them, write\n"
    "                      curly quotes as ' and \", the ellipsis as ..., dashes as -,\n"
    "                      and no-break, narrow and thin spaces as the code page's\n"
    "                      no-break space (else a space)\n"
    "  -C DIR, --directory DIR\n"
    "                      change to DIR first, the directory that holds NLS/;\n"
    "                      the names of -o and of the PO files are then taken\n"
    "                      from DIR\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "A value may also be joined to its option (--lang=fr, -oPO_DIR, -CDIR); options\n"
    "may follow the command and its operands; -- ends the options. Each option but\n"
    "--charset is given once. Standard input and output are no PO file: '-' is\n"
    "refused as a PO file to import and as -o's directory.\n"
    "\n"
    "Code pages: CP437 CP737 CP775 CP850 CP852 CP855 CP857 CP858 CP860 CP861\n"
    "            CP862 CP863 CP865 CP866 CP869\n"
    "\n"
    "Exit status: 0 done, 1 an error (nothing written for its language), a\n"
    "             directory that cannot be entered or a failed write of the\n"
    "             results, 2 a usage error.\n";

// Built by string-literal concatenation with KALDRUN_VERSION. The #error above stops the build
// when the macro is missing, so this line always holds a version.
const char po_version_line[] = "kaldrun-po " KALDRUN_VERSION "\n";

// A fixed literal, so reporting a failed allocation does not itself need to allocate.
const char po_out_of_memory_line[] = "kaldrun-po: out of memory\n";


namespace {

// Whether character, shown raw, would steer the terminal rather than show:
// the C1 controls, and the marks that turn the direction of the text after
// them (a hostile translation could make a message read backwards).
bool steers_terminal(char32_t character)
{
    // Covers four sets of characters: the C1 controls U+0080 to U+009F, the marks U+200E and
    // U+200F, the embeddings and overrides U+202A to U+202E, and the isolates U+2066 to U+2069. C0
    // controls are not tested here because append_shown escapes bytes below 0x20 before it decodes
    // anything.
    return (character >= 0x80 && character <= 0x9F) || character == 0x200E || character == 0x200F ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

// Appends text (UTF-8, or bytes that may not be) so that no byte of it acts
// on a terminal and the result is UTF-8: a control byte or a byte of no
// UTF-8 character as \xNN, a C1 control or direction mark as \uNNNN; with
// in_quotes, a quote, a backslash, LF, CR and tab as C writes them.
// Built by appending: g++ 12 warns wrongly (-Wrestrict) about some
// concatenations of a short literal and a string.
void append_shown(std::string& result, std::string_view text, bool in_quotes)
{
    // Hex digits indexed by the high and low nibble. For example, byte 0x1B gives digits[1] and
    // digits[0xB], which are written as "\x1B".
    static constexpr char digits[] = "0123456789ABCDEF";
    // Every branch below moves at forward, by one byte or by the length of one decoded character,
    // so the loop always ends.
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // Quote escapes are tested before the control-byte rule. So with in_quotes a tab becomes
        // "\t", while without it the same tab falls through and becomes "\x09".
        if (in_quotes) {
            const char* escape = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r"
                                 : c == '\t' ? "\\t" : nullptr;
            if (escape != nullptr) {
                result.append(escape);
                ++at;
                continue;
            }
        }
        // ASCII is handled without decoding: printable bytes are copied as they are, and the C0
        // controls and DEL become \xNN.
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                result.append("\\x");
                result.push_back(digits[byte >> 4]);
                result.push_back(digits[byte & 0xF]);
            } else {
                result.push_back(c);
            }
            ++at;
            continue;
        }
        // A length of zero means no valid UTF-8 character starts at this byte. Only that one byte
        // is escaped and the scan resumes at the next byte, so a Latin-1 0xE9 followed by "t"
        // comes out as "\xE9t".
        const Utf8Character decoded = decode_utf8(text, at);
        if (decoded.length == 0) {
            result.append("\\x");
            result.push_back(digits[byte >> 4]);
            result.push_back(digits[byte & 0xF]);
            ++at;
            continue;
        }
        if (steers_terminal(decoded.character)) {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(decoded.character));
            result.append(escaped);
        } else {
            result.append(text.substr(at, decoded.length));
        }
        at += decoded.length;
    }
}

// A text in double quotes, as C and PO files write one: a quote, a
// backslash and every control character escaped, so that a translation
// holding a line break or a NUL stays on its line of the report, and whole,
// and nothing in it acts on the terminal (append_shown).
std::string quoted(std::string_view text)
{
    // Two extra bytes are reserved for the quotes; any escapes may still grow the string beyond
    // this.
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    append_shown(result, text, true);
    result.push_back('"');
    return result;
}

// A word from a file (a charset name, a language code) as a message shows
// it: as it is, but that nothing in it acts on the terminal.
std::string unquoted(std::string_view text)
{
    // Quotes and backslashes pass through unchanged here, because in_quotes is false; control and
    // stray bytes are still escaped.
    std::string result;
    append_shown(result, text, false);
    return result;
}

// A character as a message shows it to a translator: itself, or, for a
// space of any kind, which would not be seen, "U+202F".
std::string shown(char32_t character)
{
    // The spaces that a reader would not see: U+00A0, U+1680, U+2000 to U+200B, U+202F, U+205F and
    // U+3000. They are named by number, so a no-break space shows as "U+00A0"; every other
    // character is written as its UTF-8 bytes.
    const bool space = character == 0x00A0 || character == 0x1680 || (character >= 0x2000 && character <= 0x200B) ||
                       character == 0x202F || character == 0x205F || character == 0x3000;
    std::string text;
    if (space) {
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
        text = number;
    } else {
        append_utf8(text, character);
    }
    return text;
}

// A substitute (substitute_for) as a message shows it: itself, or words for
// a space.
std::string shown_substitute(std::string_view substitute)
{
    // substitute_for gives UTF-8 text. A plain space and the two bytes C2 A0 of a no-break space
    // would be invisible in a message, so they are named in words; any other substitute is shown
    // as it is.
    if (substitute == " ") return "a space";
    if (substitute == "\xC2\xA0") return "a no-break space";
    return std::string(substitute);
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items)
{
    // Tracing {"A","B","C"}: at i=1 the separator is ", ", and at i=2, the last item, it is " and
    // ", giving "A, B and C". An empty list gives "", and one item gives just that item.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// "U+2019 RIGHT SINGLE QUOTATION MARK, U+201C LEFT DOUBLE QUOTATION MARK".
std::string character_list(std::span<const char32_t> characters)
{
    // Joins the describe_character text of each character with ", ", in the order given; an empty
    // span gives "".
    std::string text;
    for (const char32_t character : characters) {
        if (!text.empty()) text += ", ";
        text += describe_character(character);
    }
    return text;
}

// Two uppercase hex digits after "0x", so byte 0x9B gives "0x9B". Five characters plus the NUL fit
// in the buffer of eight.
std::string hex_byte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// "1 message", "2 messages".
std::string count_of(std::size_t count, std::string_view thing)
{
    // Adds "s" for every count but 1, so zero reads "0 errors".
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// "fr" for "FR": language codes as PO files and their names write them.
std::string lower_case(std::string_view text)
{
    // Lowers only ASCII A to Z; every other byte stays as it is, so UTF-8 in the text is left
    // intact.
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lowered;
}

// What a PO file merged without a merge base comes to.
constexpr char merged_without_record[] =
    "it is merged without a record, so every message whose two texts differ is a conflict";

} // namespace

// The tool name placed before every usage problem and diagnostic line built in this file.
const char po_tool_name[] = "kaldrun-po";

// Each usage problem below is a fixed sentence passed through usage_problem_text with this tool's
// name.
std::string po_usage_problem(std::string_view problem) { return usage_problem_text(po_tool_name, problem); }

std::string charset_value_problem()
{
    return po_usage_problem("option '--charset' needs a code page, CPnnn for every language or XX=CPnnn for one");
}

std::string no_command_problem() { return po_usage_problem("say what to do: export or import"); }

std::string no_po_files_problem() { return po_usage_problem("import needs the PO files to read"); }

std::string lang_with_several_files_problem()
{
    return po_usage_problem("option '--lang' names the language of one PO file; give one PO file with it");
}

std::string import_from_standard_input_problem()
{
    return po_usage_problem("import reads PO files by name, not standard input ('-'): the merge base kept beside "
                            "a PO file, and the generation written back into it, need a file");
}

std::string export_to_standard_output_problem()
{
    return po_usage_problem("option '-o' names a directory: export writes the template, and a PO file and a merge "
                            "base for each language, not standard output ('-')");
}

// A file place for error_line and its siblings, as diagnostic_place formats it from a path and
// line number.
std::string place(std::string_view path, std::uint64_t line) { return diagnostic_place(path, line); }

// Adds the tool name and the error level to a place and a text. warning_line and note_line below
// differ only in the level they pass.
std::string error_line(std::string_view place, std::string_view text)
{
    return diagnostic_line(po_tool_name, place, DiagnosticLevel::error, text);
}

std::string warning_line(std::string_view place, std::string_view text)
{
    return diagnostic_line(po_tool_name, place, DiagnosticLevel::warning, text);
}

std::string note_line(std::string_view place, std::string_view text)
{
    return diagnostic_line(po_tool_name, place, DiagnosticLevel::note, text);
}

std::string cannot_open_reference_text(int error)
{
    // Adds why the English reference is needed to the system's reason for the failure.
    return with_system_reason("cannot open", error) + "; the PO files are made from the English messages, and read against them";
}

std::string cannot_open_or_read_text(bool opened, int error)
{
    // opened picks the verb: a file that opened but then failed gives "cannot read", one that
    // never opened gives "cannot open".
    return with_system_reason(opened ? "cannot read" : "cannot open", error);
}

std::string source_not_regular_text()
{
    return "is not a regular file (a directory, a FIFO, a device): a language source is a regular file, which "
           "kaldrun-po reads and writes anew";
}

std::string source_in_other_case_text(std::string_view path, std::string_view other_name)
{
    // other_name is the file found whose name differs only in case; path is the name it should
    // have, so the message says which way to rename it.
    return "no such file, but " + source_directory_path(other_name) +
           " differs from it only in case, and kaldrun does not find it on a case-sensitive file system: rename it " +
           std::string(path) + ", and run kaldrun-po again";
}

std::string malformed_source_line_text()
{
    return "this line is not major.minor:text, nor a comment; mend it first (kaldrun-check shows every problem)";
}

std::string too_long_source_line_text()
{
    return "this line is too long for kaldrun; mend it first (kaldrun-check shows every problem)";
}

std::string unknown_declared_code_page_text(std::string_view name)
{
    // The name is the source's bytes, in no code page that is known.
    return "unknown code page " + readable_text(quoted(name), nullptr) + " in the charset line; the code pages are " +
           code_page_names();
}

// code goes into the suggested --charset option, so the user can copy it straight into the next
// run.
std::string no_code_page_text(unsigned char byte, std::string_view code)
{
    return "byte " + hex_byte(byte) +
           " is not ASCII, and the source declares no code page: add the line \"# charset: CPnnn\" with its DOS "
           "code page (CP850, say) before the first message, or give --charset " +
           std::string(code) + "=CPnnn";
}

std::string undefined_byte_text(std::string_view id, unsigned char byte, std::string_view code_page)
{
    // With an empty id, the "id: " prefix is left out and the text starts at "byte", for a byte
    // that belongs to no message.
    return (id.empty() ? std::string() : std::string(id) + ": ") + "byte " + hex_byte(byte) + " is not defined in " +
           std::string(code_page) + "; is the code page right?";
}

std::string repeated_in_source_text(std::string_view id, std::uint64_t first_line)
{
    // first_line comes from the caller, and the message says only the first of the repeated
    // messages is exported.
    return std::string(id) + ": given again (first on line " + std::to_string(first_line) +
           "); only the first is exported";
}


std::string cannot_make_directory_text(DirectoryMade failure, int error)
{
    // The advice shared by the three cases that name a problem with the -o path itself.
    constexpr const char* give_directory = "give -o the directory to write the PO files into";
    // not_a_directory, link_to_nothing and unresolved each get their own text. made and
    // cannot_create both fall through to the generic "cannot create" text with the system reason.
    switch (failure) {
    case DirectoryMade::not_a_directory:
        return std::string("is not a directory: ") + give_directory;
    case DirectoryMade::link_to_nothing:
        return std::string("is a symbolic link to nothing: ") + give_directory + ", or make the one it names";
    case DirectoryMade::unresolved:
        return with_system_reason("is a symbolic link that cannot be followed", error) + "; " + give_directory;
    case DirectoryMade::made:
    case DirectoryMade::cannot_create:
        break;
    }
    return with_system_reason("cannot create this directory", error) + " (its parent must exist and be writable)";
}

std::string po_file_unreadable_text(WholeFileRead read, PoFileUse use, bool directory, int error)
{
    // Import reads the paths the user gave; export the one it writes.
    if (directory && use == PoFileUse::imported) return "is a directory: give the PO files themselves (po/fr.po)";
    // A directory is checked before read, whatever read says. On import the user named the path,
    // so the advice is to give the file itself; on export the path is where the file must go, so
    // the advice is to move the directory away.
    if (directory) return "is a directory where export writes this language's PO file: move it away, or give -o another directory";
    switch (read) {
    case WholeFileRead::missing:
        return "no such file";
    // po_file_size_limit >> 20 turns bytes into MiB. For example, a limit of 8388608 bytes is
    // shown as 8.
    case WholeFileRead::too_large:
        return "is larger than " + std::to_string(po_file_size_limit >> 20) +
               " MiB, the most kaldrun-po reads: is it a PO file?";
    case WholeFileRead::not_regular:
        return "is not a regular file (a FIFO, a device): kaldrun-po reads PO files, and writes them anew, as "
               "regular files only";
    case WholeFileRead::cannot_open:
        return cannot_open_or_read_text(false, error);
    // done and read_error both reach the "cannot read" text after the switch.
    case WholeFileRead::done:
    case WholeFileRead::read_error:
        break;
    }
    return cannot_open_or_read_text(true, error);
}
std::string cannot_list_po_sources_text(int error)
{
    return with_system_reason("cannot list the language sources", error);
}

std::string cannot_list_po_files_text(int error) { return with_system_reason("cannot list the PO files", error); }

std::string cannot_write_text(int failure, int error)
{
    // failure arrives as an int and is cast to ReplaceFailure. cannot_rename and none fall through
    // to the last text. Each failure with a system reason ends by saying the existing file is left
    // as it was.
    switch (static_cast<ReplaceFailure>(failure)) {
    case ReplaceFailure::cannot_create:
        return with_system_reason("cannot be written: no new file can be created beside it", error) +
               "; it is left as it was";
    case ReplaceFailure::cannot_write:
        return with_system_reason("cannot be written: the new file did not take every byte", error) +
               "; it is left as it was";
    case ReplaceFailure::not_a_file:
        return "is not a regular file (a directory, a FIFO, a device, or a link to nothing), so nothing is written "
               "over it; move it away, or make it the file it should be";
    case ReplaceFailure::cannot_rename:
    case ReplaceFailure::none:
        break;
    }
    return with_system_reason("cannot be written: the new file cannot take its place", error) +
           "; it is left as it was";
}

std::string leftover_new_file_text(std::string_view replaced_path)
{
    // replaced_path is the file that the leftover new file was meant to replace.
    return "left by a run stopped before it replaced " + std::string(replaced_path) +
           ", unless another run is writing it now; remove it";
}

std::string export_failed_line(std::string_view po_path, std::size_t errors)
{
    // The summary error for one PO file, counting its errors, for example "not written: 2 errors".
    return error_line(place(po_path), "not written: " + count_of(errors, "error"));
}

std::string conversions_to_keep_comment(std::string_view conversions)
{
    // conversions is put in as given, after the fixed lead-in.
    return "printf conversions to keep, in this order: " + std::string(conversions);
}

std::string template_written_line(std::string_view path, std::size_t messages, std::string_view reference_path)
{
    // A whole line ending in "\n", unlike the bare sentences around it, for example
    // "po/tanglor.pot: 12 messages from NLS/TANGLOR.EN".
    return std::string(path) + ": " + count_of(messages, "message") + " from " + std::string(reference_path) + "\n";
}

std::string po_written_line(std::string_view path, const PoWritten& written, std::string_view source_path)
{
    // Tracing translated 3 and messages 10 for a file that already existed, with added 2 and
    // english_changed 1: the line starts "po/fr.po: 3 of 10 messages translated, from
    // NLS/TANGLOR.FR" and ends "; updated: 2 new in EN, 1 changed in EN (marked fuzzy)".
    std::string line = std::string(path) + ": " + std::to_string(written.translated) + " of " +
                       count_of(written.messages, "message") + " translated, " +
                       (written.new_language ? "a new language (no " + std::string(source_path) + " yet)"
                                             : "from " + std::string(source_path));
    // The obsolete count is reported for new and existing files alike; only the "updated" list
    // below depends on new_file.
    if (written.obsolete != 0) line += "; " + std::to_string(written.obsolete) + " not in EN, kept as obsolete entries";
    // Only a PO file that existed before this export can report what changed in it.
    if (!written.new_file) {
        std::vector<std::string> changes;
        if (written.added != 0) changes.push_back(std::to_string(written.added) + " new in EN");
        if (written.english_changed != 0) {
            changes.push_back(std::to_string(written.english_changed) + " changed in EN (marked fuzzy)");
        }
        if (written.from_source != 0) {
            changes.push_back(std::to_string(written.from_source) + " edited in " + std::string(source_path));
        }
        if (written.filled_from_source != 0) {
            changes.push_back(std::to_string(written.filled_from_source) + " filled in from " + std::string(source_path));
        }
        if (written.made_obsolete != 0) {
            changes.push_back(std::to_string(written.made_obsolete) + " dropped from EN");
        }
        if (written.revived != 0) changes.push_back(std::to_string(written.revived) + " back in EN");
        std::string list;
        // Joined with ", " only, with no final "and", unlike listed.
        for (const std::string& change : changes) list += (list.empty() ? "" : ", ") + change;
        // When no counter is non-zero, rewritten decides between "laid out anew" and "no change".
        if (list.empty()) list = written.rewritten ? "laid out anew" : "no change";
        line += "; updated: " + list;
    }
    return line + "\n";
}

std::string po_language_differs_text(std::string_view by_header, std::string_view code)
{
    // by_header and code are put in as given; the caller supplies both.
    return "its Language header says " + std::string(by_header) + ", not " + std::string(code) +
           ": is it another language's PO file? Nothing written; correct its Language header, or move it "
           "away and export again";
}

std::string unknown_recorded_code_page_text(std::string_view name)
{
    // The name comes from the PO file's header, so quoted escapes it before it reaches the
    // terminal.
    return "unknown code page " + quoted(name) +
           " in the X-Kaldrun-Code-Page header; the code pages are " + code_page_names();
}

std::string merge_base_of_other_language_text(std::string_view language, std::string_view code, std::string_view path)
{
    // language is read from the merge base file, so unquoted escapes it; code and path come from
    // the tool.
    return "is the record of " + unquoted(language) + ", not of " + std::string(code) +
           "; nothing written: if the PO file holds " + std::string(code) +
           ", give it a name of its own (the record of a PO file stands beside it, under its name); if " +
           std::string(path) + " is a link to another language's record, remove the link";
}

std::string merge_base_missing_text(std::string_view base_path)
{
    // Ends with merged_without_record, as the import still goes on without the record.
    return "names a merge base (X-Kaldrun-Base), and there is none beside it (" + std::string(base_path) +
           "): is it a copy? Put it back in the place it was exported to, and import it there; here " +
           merged_without_record;
}

std::string po_names_two_bases_text(std::string_view base_path)
{
    return "names two merge bases (X-Kaldrun-Base), as a file merged from two copies does; it is merged without "
           "the record of " +
           std::string(base_path) + ", so every message whose two texts differ is a conflict";
}

std::string po_names_no_base_text(std::string_view base_path, std::size_t generations)
{
    return "names no merge base (its X-Kaldrun-Base field is gone), and " + std::string(base_path) + " holds " +
           std::to_string(generations) +
           ": which one it was made from is unknown, so it is merged without a record, and every message whose two "
           "texts differ is a conflict";
}

std::string po_without_header_text()
{
    return "has no header entry to name its merge base in (X-Kaldrun-Base); the next import of it is merged without "
           "a record unless \"kaldrun-po export\" writes it anew first";
}

std::string po_laid_out_anew_text()
{
    return "laid out anew to name its merge base in one X-Kaldrun-Base field, which it lacked, gave twice, or wrote "
           "in a form that cannot be changed in place; every entry is kept";
}

std::string cannot_write_generation_text(int failure, int error)
{
    // Adds to cannot_write_text that only the X-Kaldrun-Base field of the PO file was to change.
    return cannot_write_text(failure, error) +
           " (only its X-Kaldrun-Base field was to change, to name the merge base this import wrote); the next "
           "import of it compares it with an older state of the source";
}

std::string merge_base_cut_short_text(std::string_view path)
{
    return "ends before its \"end\" line: cut short? Nothing is written without this record of which side of each "
           "message was edited: restore the file, or remove " +
           std::string(path) + " to compare the PO file and the source without it";
}

std::string po_older_than_base_text(std::string_view base_path)
{
    return "was written by an export that " + std::string(base_path) +
           " no longer records (an older copy of the file?); " + merged_without_record;
}

std::string conflict_settled_text(std::string_view id, std::string_view taken_from, std::string_view dropped_from,
                                  std::string_view dropped_text)
{
    // An empty dropped_text reads "was none"; any other text is shown in quotes with escapes.
    return std::string(id) + ": the text of " + std::string(taken_from) + " is kept, as asked; that of " +
           std::string(dropped_from) + (dropped_text.empty() ? std::string(" was none") : " was " + quoted(dropped_text));
}

std::string merge_base_unreadable_text(std::string_view path, bool opened, int error)
{
    // An error of 0 stands for a path that is not a regular file; any other value gives the open
    // or read failure with the system's reason.
    const std::string what = error != 0 ? cannot_open_or_read_text(opened, error)
                                        : std::string("is not a regular file (a directory, a FIFO, a device)");
    return what + "; it records which side of each message was edited, so nothing is written without it: "
           "make it readable, or remove " +
           std::string(path) + " to compare the PO file and the source without it";
}

std::string merge_base_malformed_text(std::string_view path)
{
    return "this line is not as kaldrun-po writes it; nothing is written without this record of which side of "
           "each message was edited: restore the file, or remove " +
           std::string(path) + " to compare the PO file and the source without it";
}

std::string cannot_write_base_text(int failure, int error, std::string_view written_path)
{
    return cannot_write_text(failure, error) + "; " + std::string(written_path) +
           " is written, and the next run compares it with the PO file as if it had been edited";
}

std::string conflict_text(std::string_view id, std::string_view source_path, const std::optional<std::string>& source,
                          std::string_view po_path, std::string_view po_text, bool fuzzy, bool has_base)
{
    // A missing source text and an empty PO text are both called "no translation". "(fuzzy)" is
    // added only after a PO text that is shown.
    const std::string source_side = source ? std::string(source_path) + " has " + quoted(*source)
                                           : std::string(source_path) + " has no translation";
    const std::string po_side = po_text.empty()
                                    ? std::string(po_path) + " has no translation"
                                    : std::string(po_path) + " has " + quoted(po_text) + (fuzzy ? " (fuzzy)" : "");
    // Without a base, the record's name is made from po_path: a final ".po" is cut and ".base"
    // added, so "po/fr.po" gives "po/fr.base". A path that does not end in ".po" has ".base" added
    // to the whole of it.
    return std::string(id) +
           (has_base ? ": edited on both sides since they were last brought together: "
                     : ": the two differ, and no record (" + std::string(po_path).substr(0, po_path.size() - (po_path.ends_with(".po") ? 3 : 0)) +
                           ".base) tells which was edited: ") +
           source_side + ", " + po_side;
}

std::string conflicts_settle_text(std::size_t count, std::string_view source_path, std::string_view po_path,
                                  std::string_view code, bool has_base)
{
    // The wording follows has_base and the count. For example, 2 with no base gives "2 messages
    // that differ; nothing written for FR: …", while with a base it gives "2 messages edited on
    // both sides; …".
    return count_of(count, "message") + (has_base ? " edited on both sides" : count == 1 ? " that differs" : " that differ") +
           "; nothing written for " + std::string(code) +
           ": make the two texts agree, or give --force to take those of " + std::string(po_path) +
           ", or --keep-source to keep those of " + std::string(source_path);
}

std::string kept_from_source_text(std::string_view ids, std::string_view po_path, std::string_view code)
{
    // The command suggested to the user names the language in lower case, as PO file names do.
    const std::string lowered = lower_case(code);
    return "kept as edited here since " + std::string(po_path) + " was made: " + std::string(ids) +
           "; \"kaldrun-po export " + lowered + "\" carries the edits into the PO file";
}

std::string kept_from_po_text(std::string_view ids, std::string_view po_path)
{
    return "kept as edited in the PO file, for the next \"kaldrun-po import " + std::string(po_path) +
           "\": " + std::string(ids);
}

std::string po_not_utf8_text(std::string_view charset, std::string_view po_path)
{
    // charset comes from the PO header, so it is escaped through unquoted; the suggested msgconv
    // command converts the file in place.
    return "the PO file is in " + unquoted(charset) + ", not UTF-8; convert it with \"msgconv --to-code=UTF-8 " +
           std::string(po_path) + " -o " + std::string(po_path) + "\"";
}

std::string po_without_messages_text()
{
    return "holds no messages (a header at most), so nothing is imported from it: is it the right file?";
}

std::string po_without_messages_export_text()
{
    return "holds no messages (a header or comments at most), so an export would take every translation in it as "
           "deleted: empty the file to have it made anew from the source, or move it away";
}

std::string po_in_other_case_text(std::string_view other_name)
{
    // other_name is shown as given, beside the expected file name.
    return "no such file, but " + std::string(other_name) +
           " beside it differs from its name only in case, and is not found by that name on a case-sensitive file "
           "system: rename it, and export again";
}

std::string po_escape_not_utf8_text()
{
    return "an escape sequence (\\x.. or an octal \\nnn) gives a byte that is not part of a UTF-8 character: "
           "write the character itself (\"Termin\xC3\xA9\", not \"Termin\\xe9\")";
}

std::string po_invalid_utf8_text(std::string_view po_path)
{
    return "these bytes are not UTF-8; convert the file with \"msgconv --to-code=UTF-8 " + std::string(po_path) +
           " -o " + std::string(po_path) + "\" after declaring its charset in the header";
}

std::string unknown_language_text()
{
    return "cannot tell the language: the Language header names none (fr, fr_FR), and the file's name is not xx.po; give --lang XX";
}

std::string language_header_differs_text(std::string_view header_code, std::string_view name_code)
{
    // Both codes are lowered, so they can go straight into the suggested --lang options.
    const std::string by_header = lower_case(header_code);
    const std::string by_name = lower_case(name_code);
    return "the Language header says " + by_header + " and the file's name " + by_name +
           "; nothing imported: correct the Language header if the file holds " + by_name +
           " (a copy of another language's PO file?), or give --lang " + by_name + " or --lang " +
           by_header;
}

std::string reference_language_po_text(std::string_view reference_path)
{
    return "is in English, the language that every other is translated from; edit " + std::string(reference_path) +
           " itself";
}

std::string language_imported_twice_text(std::string_view code, std::string_view first_po_path)
{
    return std::string(code) + " is imported from " + std::string(first_po_path) +
           " already; give one PO file per language";
}

std::string linked_to_source_text(std::string_view source_path, bool writing_source, bool source_is_reference)
{
    const std::string source(source_path);
    // Three cases. Writing the source when the source is the English reference would overwrite
    // English. Writing any other source would write both languages at once. Writing a PO file or
    // base linked to the source would replace that source.
    if (writing_source && source_is_reference) {
        return "is the same file as " + source +
               " (a link): importing would write this translation over English; make it a file of its own (a copy "
               "of " + source + ", or none at all) and import again";
    }
    if (writing_source) {
        return "is the same file as " + source +
               " (a link): importing would write this translation into both languages; make each a file of its own "
               "(put a copy in place of the link) and import again";
    }
    return "is the same file as the language source " + source +
           " (a link): writing it would replace that source; make it a file of its own, or remove it";
}

std::string linked_to_written_text(std::string_view written_path)
{
    // Used when two outputs of one run are the same file through a link.
    return "is the same file as " + std::string(written_path) +
           " (a link): writing one would change the other; give each file a name of its own";
}

std::string missing_context_text()
{
    return "an entry without msgctxt: every message is named by its identifier, msgctxt \"major.minor\"; "
           "add the msgctxt of the message it translates, or delete the entry";
}

std::string bad_context_text(std::string_view context)
{
    // The context is shown with escapes, as it comes straight from the PO file.
    return "msgctxt " + quoted(context) + " is not a message identifier \"major.minor\" (each 0 to 255)";
}

std::string repeated_context_text(std::string_view id, std::uint64_t first_line)
{
    return std::string(id) + ": msgctxt given again (first on line " + std::to_string(first_line) +
           "); keep one of the entries";
}

std::string plural_text(std::string_view id)
{
    // id is put first, as in the other per-message texts.
    return std::string(id) + ": plural forms (msgid_plural) cannot be imported: a message has one text";
}

std::string not_in_code_page_text(std::string_view id, std::span<const char32_t> characters,
                                  const CodePage* code_page, bool transliterating)
{
    // Suggestions are gathered only when not transliterating, and only for characters that
    // substitute_for can replace in this code page.
    std::vector<std::string> suggestions;
    if (!transliterating) {
        for (const char32_t character : characters) {
            const std::optional<std::string> substitute = substitute_for(character, code_page);
            if (substitute) suggestions.push_back(shown_substitute(*substitute) + " for " + shown(character));
        }
    }
    // A null code_page is named "ASCII", the case of a source with no code page; the verb agrees
    // with the number of characters.
    std::string text = std::string(id) + ": " + character_list(characters) +
                       (characters.size() == 1 ? " is not in " : " are not in ") +
                       (code_page != nullptr ? code_page_name(*code_page) : std::string("ASCII"));
    // Three endings. With no substitute at all, the message ends here. With one for every
    // character, it offers --transliterate instead. With some but not all, it says how many have
    // none. For example, three characters with two substitutes end "; the other has no
    // substitute".
    if (suggestions.empty()) return text;
    text += "; write " + listed(suggestions);
    if (suggestions.size() == characters.size()) return text + ", or import with --transliterate";
    return text + " (as --transliterate would); the " + (characters.size() - suggestions.size() == 1 ? "other has" : "others have") +
           " no substitute";
}

std::string needs_code_page_text(std::string_view id, std::span<const char32_t> characters,
                                 std::string_view source_path, std::string_view code)
{
    return std::string(id) + ": " + character_list(characters) +
           (characters.size() == 1 ? " needs a code page, and " : " need a code page, and ") + std::string(source_path) +
           " declares none: give --charset " + std::string(code) + "=CPnnn";
}

std::string transliterated_text(std::string_view id, std::span<const char32_t> characters, const CodePage* code_page)
{
    std::vector<std::string> written;
    // A character with no substitute is shown as "?" for it.
    for (const char32_t character : characters) {
        written.push_back(shown_substitute(substitute_for(character, code_page).value_or("?")) + " for " +
                          shown(character));
    }
    return std::string(id) + ": --transliterate writes " + listed(written) + ", which " +
           (code_page != nullptr ? code_page_name(*code_page) : std::string("ASCII")) + " lacks";
}

std::string forbidden_character_text(std::string_view id, char character)
{
    // U+0004 gets its own text first. Of the rest, LF and CR are named, and any other character is
    // called a NUL.
    if (character == '\x04') {
        return std::string(id) +
               ": the translation holds U+0004, gettext's separator of context and message, which no PO file that "
               "kaldrun-po exports can carry back; write the text without it";
    }
    const char* what = character == '\n'   ? "a line break (\\n)"
                       : character == '\r' ? "a carriage return (\\r)"
                                           : "a NUL character";
    return std::string(id) + ": the translation holds " + what + ", which a line of the source cannot hold";
}

std::string translation_too_long_text(std::string_view id, std::size_t bytes, std::string_view code_page)
{
    // bytes is the length after conversion to code_page, compared against the 254 stated in the
    // message.
    return std::string(id) + ": the translation has " + std::to_string(bytes) + " bytes in " + std::string(code_page) +
           "; a message holds 254 at most";
}

std::string comment_byte_lost_text(unsigned char byte, char32_t character, std::string_view from,
                                   std::string_view to, std::string_view code)
{
    // The same "0x%02X" form as hex_byte.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    // undefined_character marks a byte that has no character in the from code page. Otherwise the
    // message names the character that the to code page lacks.
    const std::string what = character == undefined_character
                                 ? "byte " + std::string(hex) + ", which " + std::string(from) + " leaves undefined,"
                                 : describe_character(character) + ", which is not in " + std::string(to) + ",";
    return "this comment holds " + what + " and the new source in " + std::string(to) +
           " would show '?' for it; nothing written: give a code page that holds it (--charset " + std::string(code) +
           "=CPnnn) or change the comment";
}

std::string context_separator_in_text_text(std::string_view id)
{
    // Used for a source text, not a translation: byte 0x04 cannot be exported into a PO file.
    return std::string(id) +
           ": the text holds byte 0x04 (a glyph in the DOS code pages), which a PO file cannot carry: gettext reads "
           "it as the separator of context and message, and msgfmt, msgmerge and msgcat refuse the file; write the "
           "text without it";
}

std::string only_spaces_text(std::string_view id)
{
    // The source drops spaces, so a text of spaces only would be lost; leaving it empty has the
    // same effect.
    return std::string(id) + ": the translation is spaces only, which the source drops; leave it empty instead";
}

std::string trailing_spaces_text(std::string_view id)
{
    // Unlike only_spaces_text, this keeps the translation and only warns.
    return std::string(id) + ": the translation ends in spaces, which the source drops";
}

std::string not_in_reference_text(std::string_view id)
{
    // The message is left out of the new source.
    return std::string(id) + ": EN has no such message any more; left out";
}

std::string stale_text(std::string_view id, std::string_view source_path, std::string_view code)
{
    // The language code is lowered for the export command suggested to the user.
    const std::string lowered = lower_case(code);
    return std::string(id) + ": msgid is not the current English text, so this translation is not imported and " +
           std::string(source_path) + " keeps what it has; bring the PO file up to date with \"kaldrun-po export " +
           lowered + "\" and review the message";
}

std::string dropped_translations_text(std::size_t count, std::string_view ids, std::string_view source_path,
                                      std::string_view code, bool has_base)
{
    const std::string lowered = lower_case(code);
    // has_base chooses the advice. With a record, the PO file was made after the source, so the
    // user should translate them again. Without one, the file may be older than the source, so
    // export is suggested to fill it in.
    return "the import would drop " + count_of(count, "translation") + " that " + std::string(source_path) +
           " has (" + std::string(ids) +
           "): this PO file leaves them untranslated or lacks them; " +
           (has_base ? std::string("translate them in it again, or give --force to drop them")
                     : "if it is the right file, bring it up to date with \"kaldrun-po export " + lowered +
                           "\", which fills them in from the source, or give --force to drop them");
}

std::string dropped_translations_forced_text(std::size_t count, std::string_view ids)
{
    // The ids are listed after the count, so the user sees which translations went.
    return count_of(count, "translation") + " dropped, as --force asks: " + std::string(ids);
}

std::string dropped_not_in_reference_text(std::size_t count, std::string_view ids)
{
    // The counterpart of only_in_source_text once --force is given.
    return count_of(count, "message") + " that EN does not have dropped, as --force asks: " + std::string(ids);
}

std::string repeated_would_drop_text(std::string_view id, std::uint64_t first_line)
{
    // With --force, repeated_dropped_text below replaces this warning.
    return std::string(id) + ": given again (first on line " + std::to_string(first_line) +
           "); the new source holds each message once, so this line would be lost: keep the text you want on one "
           "line, or give --force to drop this one";
}

std::string repeated_dropped_text(std::string_view id, std::uint64_t first_line)
{
    return std::string(id) + ": given again (first on line " + std::to_string(first_line) +
           "); dropped, as --force asks";
}

std::string only_in_source_text(std::size_t count, std::string_view ids)
{
    // The wording agrees with count: one gives "text is" and "it", more give "texts are" and
    // "them".
    return "the import would drop " + count_of(count, "message") + " that EN does not have (" + std::string(ids) +
           "): the new source holds English's messages alone; keep a copy of the file if the " +
           (count == 1 ? "text is" : "texts are") + " still wanted, then give --force to drop " +
           (count == 1 ? "it" : "them");
}

std::string import_failed_line(std::string_view po_path, std::size_t errors)
{
    // The summary error for one PO file on import, the counterpart of export_failed_line.
    return error_line(place(po_path), "nothing imported: " + count_of(errors, "error"));
}

std::string source_written_line(std::string_view source_path, std::size_t from_po, std::size_t kept, std::string_view po_path,
                                const LeftOut& untranslated, const LeftOut& fuzzy, const LeftOut& stale,
                                std::size_t not_in_reference)
{
    // Formats one kind of left-out message as its count and name, with its ids in parentheses only
    // when the count is not zero, so nothing shows as "0 fuzzy".
    const auto left_out = [](const LeftOut& kind, std::string_view name) {
        std::string text = std::to_string(kind.count) + " " + std::string(name);
        if (kind.count != 0) text += " (" + kind.ids + ")";
        return text;
    };
    // The "kept from the source" part appears only when kept is not zero. All four left-out counts
    // are always listed, so the line's shape stays the same from run to run.
    return std::string(source_path) + ": " + count_of(from_po, "message") + " from " + std::string(po_path) +
           (kept != 0 ? " and " + std::to_string(kept) + " kept from the source" : std::string()) +
           "; left out: " + left_out(untranslated, "untranslated") + ", " + left_out(fuzzy, "fuzzy") + ", " +
           left_out(stale, "stale") + ", " + std::to_string(not_in_reference) + " not in EN\n";
}

namespace {

// An entry left without its msgid or msgstr, and what came instead.
std::string missing_translation_text(const PoSyntaxError& error)
{
    // Picks the missing keyword: plural_msgstr_missing, then msgid_missing, and any other value,
    // as reached from po_syntax_error_text, is a missing msgstr. cut_by then says what came in its
    // place.
    std::string text = error.what == PoSyntax::plural_msgstr_missing
                           ? "msgstr[0] missing after msgid_plural: add msgstr[0] \"\" and msgstr[1] \"\""
                       : error.what == PoSyntax::msgid_missing ? "msgid missing after msgctxt: add msgid \"...\" and msgstr \"\""
                                                               : "msgstr missing after msgid: add msgstr \"\" after the msgid";
    switch (error.cut_by) {
    case PoCutBy::keyword: break;
    case PoCutBy::comment: text += " (a comment cannot come inside an entry)"; break;
    case PoCutBy::end_of_file: text += " (the file ends here)"; break;
    }
    return text;
}

} // namespace

// Gives one sentence per PoSyntax value, naming the fault and how to write it right. keyword holds
// the keyword as read from the file. If error.what holds none of the listed values, the text is
// "syntax error".
std::string po_syntax_error_text(const PoSyntaxError& error)
{
    const std::string& keyword = error.keyword;
    switch (error.what) {
    case PoSyntax::string_not_closed: return "string not closed: a \" is missing at the end of the line";
    case PoSyntax::octal_escape_above_byte: return "octal escape sequence above \\377: a byte is at most \\377";
    case PoSyntax::hex_escape_without_digits:
        return "escape sequence \\x without hexadecimal digits: write \\x41 for 'A', or \\\\x for a backslash and x";
    case PoSyntax::unknown_escape: {
        std::string text = "unknown escape sequence \\";
        // A printable ASCII byte is shown after the backslash; any other byte as its decimal
        // value, so byte 7 gives "\(byte 7)".
        if (error.byte >= 0x20 && error.byte < 0x7F) text += static_cast<char>(error.byte);
        else text += "(byte " + std::to_string(error.byte) + ")";
        return text + ": write \\\\ for a backslash";
    }
    case PoSyntax::text_after_string:
        return "text after the closing \": a string must end the line (write \\\" for a quote inside the string)";
    case PoSyntax::string_without_keyword:
        return "string without keyword: a continued string must follow a msgid, msgstr or msgctxt line";
    case PoSyntax::obsolete_string_continues:
        return "obsolete string (#~) continues a string that is not obsolete: remove the #~ or add it to the whole entry";
    case PoSyntax::string_continues_obsolete:
        return "string continues an obsolete (#~) string: start the line with #~ as well";
    case PoSyntax::line_not_understood:
        return "line not understood: expected a comment (#), a keyword (msgctxt, msgid, msgid_plural, msgstr) or a "
               "string in quotes";
    case PoSyntax::unknown_keyword:
        return "unknown keyword " + keyword + ": the keywords are msgctxt, msgid, msgid_plural, msgstr and msgstr[N]";
    case PoSyntax::msgid_missing:
    case PoSyntax::msgstr_missing:
    case PoSyntax::plural_msgstr_missing: return missing_translation_text(error);
    case PoSyntax::msgctxt_repeated: return "msgctxt repeated: an entry has one msgctxt";
    case PoSyntax::msgid_plural_without_msgid: return "msgid_plural without msgid: put msgid \"...\" before it";
    case PoSyntax::msgid_plural_out_of_place: return "msgid_plural out of place: it comes once, right after the msgid";
    case PoSyntax::msgstr_without_msgid: return "msgstr without msgid: put msgid \"...\" before it";
    case PoSyntax::msgstr_after_msgid_plural: return "msgstr after msgid_plural: write msgstr[0], msgstr[1], ... instead";
    case PoSyntax::msgstr_repeated: return "msgstr repeated: an entry has one msgstr (start a new entry with msgid)";
    case PoSyntax::plural_msgstr_without_msgid:
        return "keyword " + keyword + " without msgid: put msgid and msgid_plural before it";
    case PoSyntax::plural_msgstr_without_msgid_plural:
        return "keyword " + keyword + " without msgid_plural: add msgid_plural \"...\" after the msgid, or write msgstr";
    case PoSyntax::plural_msgstr_after_msgstr:
        return "keyword " + keyword + " after msgstr: an entry has either msgstr or msgstr[0], msgstr[1], ...";
    case PoSyntax::plural_msgstr_out_of_order:
        // expected_index is the next msgstr[N] index the parser wanted, set against the keyword
        // actually found.
        return "msgstr[N] out of order: expected msgstr[" + std::to_string(error.expected_index) + "] here, found " +
               keyword;
    case PoSyntax::obsolete_line_in_entry:
        return "obsolete line (#~) inside an entry that is not obsolete: mark the whole entry with #~ or none of it";
    case PoSyntax::plain_line_in_obsolete_entry:
        return "line without #~ inside an obsolete entry: mark the whole entry with #~ or none of it";
    case PoSyntax::string_missing:
        return "string missing after " + keyword + ": write " + keyword + " \"\" for an empty one";
    }
    return "syntax error";
}
