#include "dump/dump_command.h"

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_reader.h"
#include "codepage/code_page.h"
#include "dump/catalogue_check.h"
#include "dump/catalogue_listing.h"
#include "dump/dump_messages.h"
#include "platform/whole_file.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char usage_line[] =
    "usage: kaldrun-dump [--charset CPnnn] [--lang XX | --check [--json] [--strict]\n"
    "                    [--require-complete]] FILE\n";

constexpr char version_line[] = "kaldrun-dump " KALDRUN_VERSION "\n";

constexpr char help_text[] =
    "\n"
    "Reads a catalogue written by kaldrun, checks it whole, and shows what it holds.\n"
    "A file that starts with EN is read as a default catalogue file (DEFAULT.LNG),\n"
    "any other as a catalogue file (tanglor.lng).\n"
    "\n"
    "  (no option)  list every language: a comment line with its code, block length\n"
    "               and number of messages, then its messages as major.minor:text\n"
    "  --lang XX    write only the messages of language XX, in either case, as a\n"
    "               language source (LF line ends, text bytes unchanged)\n"
    "  --check      count each language's messages, and name the identifiers that\n"
    "               repeat in it, that it lacks and that only it has, compared with\n"
    "               EN (or the first language when there is no EN); then list the\n"
    "               findings, one line each, as FILE:OFFSET: error|warning: ...,\n"
    "               where OFFSET is the message record's byte offset in FILE.\n"
    "               Errors: printf conversions that differ from EN's in number,\n"
    "               order or type; %n; a '%' that starts no conversion (a warning\n"
    "               in EN); with --charset, a byte the code page leaves undefined.\n"
    "               Warnings: repeated, missing and only-here identifiers;\n"
    "               texts that look like UTF-8\n"
    "  --charset CPnnn\n"
    "               the texts are in DOS code page nnn: the listing and --check's\n"
    "               findings show them in UTF-8 (a byte the code page leaves\n"
    "               undefined as \\xNN); --lang starts the source with the line\n"
    "               \"# charset: CPnnn\" and writes the text bytes unchanged.\n"
    "               Without it, --check shows text bytes from 0x80 up as \\xNN\n"
    "  --json       with --check: the report as one JSON document\n"
    "  --strict     with --check: count warnings as errors, all but missing\n"
    "               messages\n"
    "  --require-complete\n"
    "               with --check: count missing messages as errors\n"
    "  --help       show this help\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 valid file (and, with --check, no error found), 1 damaged or\n"
    "unreadable file, no such language, or an error found by --check (or the\n"
    "warnings that --strict or --require-complete count), 2 usage error. Errors go\n"
    "to standard error.\n";

enum class DumpMode { listing, language_source, check };

struct DumpOptions {
    DumpMode mode = DumpMode::listing;
    LanguageCode language_code = LanguageCode::from_stored(0, 0);  // for language_source
    const char* path = nullptr;
    const CodePage* code_page = nullptr;  // --charset; nullptr when not given
    bool json = false;              // for check
    bool strict = false;            // for check
    bool require_complete = false;  // for check
};

enum class ParseOutcome { run, help, version, usage_error };

// Reports a usage problem, the problem and the word it is about on one line,
// then the usage line.
ParseOutcome usage_error(std::FILE* err, std::string_view problem, std::string_view word)
{
    std::fprintf(err, "kaldrun-dump: %.*s%.*s\n", static_cast<int>(problem.size()), problem.data(),
                 static_cast<int>(word.size()), word.data());
    std::fputs(usage_line, err);
    return ParseOutcome::usage_error;
}

// The flag that a word names among the options that only switch something
// on, or nullptr when it names none of them.
bool* flag_of(const char* word, DumpOptions& options)
{
    if (std::strcmp(word, "--json") == 0) return &options.json;
    if (std::strcmp(word, "--strict") == 0) return &options.strict;
    if (std::strcmp(word, "--require-complete") == 0) return &options.require_complete;
    return nullptr;
}

// Fills options from the words after the program's name. Options come before
// FILE; "--" ends them.
ParseOutcome parse_arguments(std::span<const char* const> words, DumpOptions& options, std::FILE* err)
{
    bool mode_given = false;
    bool charset_given = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char* word = words[i];
        const bool is_option = !options_ended && word[0] == '-' && word[1] != '\0';
        if (!is_option) {
            if (options.path != nullptr) return usage_error(err, "more than one file: ", word);
            options.path = word;
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            options_ended = true;
            continue;
        }
        if (std::strcmp(word, "--help") == 0) return ParseOutcome::help;
        if (std::strcmp(word, "--version") == 0) return ParseOutcome::version;

        if (options.path != nullptr) return usage_error(err, "option after the file: ", word);
        if (bool* flag = flag_of(word, options)) {
            if (*flag) return usage_error(err, "option given twice: ", word);
            *flag = true;
            continue;
        }
        if (std::strcmp(word, "--charset") == 0) {
            if (charset_given) return usage_error(err, "option given twice: ", word);
            charset_given = true;
            if (i + 1 == words.size()) return usage_error(err, "--charset needs a code page", "");
            const char* name = words[++i];
            options.code_page = code_page_named(name);
            // Worded as kaldrun-po words it.
            if (options.code_page == nullptr) {
                return usage_error(err, "unknown code page \"" + std::string(name) + "\"; the code pages are ",
                                   code_page_names());
            }
            continue;
        }
        const bool is_lang = std::strcmp(word, "--lang") == 0;
        if (!is_lang && std::strcmp(word, "--check") != 0) return usage_error(err, "unknown option ", word);
        if (mode_given) return usage_error(err, "more than one of --lang and --check: ", word);
        mode_given = true;
        if (!is_lang) {
            options.mode = DumpMode::check;
            continue;
        }
        if (i + 1 == words.size()) return usage_error(err, "--lang needs a language code", "");
        const char* word_of_code = words[++i];
        const std::optional<LanguageCode> code = LanguageCode::from_argument(word_of_code);
        if (!code) return usage_error(err, "a language code has two characters: ", word_of_code);
        options.mode = DumpMode::language_source;
        options.language_code = *code;
    }
    if (options.mode != DumpMode::check) {
        for (const char* flag : {"--json", "--strict", "--require-complete"}) {
            if (*flag_of(flag, options)) return usage_error(err, flag, " goes with --check only");
        }
    }
    if (options.path == nullptr) return usage_error(err, "no file given", "");
    return ParseOutcome::run;
}

// Reads the whole file; returns false after reporting why it could not.
bool read_catalogue_file(const char* path, std::vector<unsigned char>& bytes, std::FILE* err)
{
    int error = 0;
    switch (read_whole_file(path, dump_file_size_limit, bytes, &error)) {
    case WholeFileRead::done:
        return true;
    case WholeFileRead::missing:
    case WholeFileRead::cannot_open:
    case WholeFileRead::not_regular:  // read_whole_file reads whatever opens
        std::fputs(dump_cannot_open_line(path, error).c_str(), err);
        return false;
    case WholeFileRead::read_error:
        std::fputs(dump_read_error_line(path, error).c_str(), err);
        return false;
    case WholeFileRead::too_large:
        std::fputs(dump_too_large_line(path, dump_file_size_limit).c_str(), err);
        return false;
    }
    return false;
}

// Writes the language source of the first entry with the code; returns false
// after reporting that the file has no such language.
bool write_language(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind, const DumpOptions& options,
                    std::FILE* err)
{
    const LanguageLookup language = find_language(file, kind, options.language_code);
    if (language.found) {
        if (options.code_page != nullptr) write_charset_line(out, *options.code_page);
        write_language_source(out, language.entry.block);
        return true;
    }
    std::fputs(dump_no_language_line(options.path, options.language_code.c_str()).c_str(), err);
    return false;
}

// Flushes the results; a full disk behind standard output shows here at the
// latest. Returns exit_status, or 1 after reporting a failed write.
int finish_output(std::FILE* out, std::FILE* err, int exit_status)
{
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fputs("kaldrun-dump: cannot write the results\n", err);
        return 1;
    }
    return exit_status;
}

} // namespace

int run_dump(std::span<const char* const> arguments, std::FILE* out, std::FILE* err)
{
    DumpOptions options;
    const ParseOutcome outcome = parse_arguments(arguments.subspan(arguments.empty() ? 0 : 1), options, err);
    if (outcome == ParseOutcome::usage_error) return 2;
    if (outcome == ParseOutcome::help) {
        std::fputs(usage_line, out);
        std::fputs(help_text, out);
        return finish_output(out, err, 0);
    }
    if (outcome == ParseOutcome::version) {
        std::fputs(version_line, out);
        return finish_output(out, err, 0);
    }

    std::vector<unsigned char> bytes;
    if (!read_catalogue_file(options.path, bytes, err)) return 1;

    // Nothing is written for a damaged file: every mode checks the whole file first.
    const CatalogueKind kind = catalogue_kind_of(bytes);
    const ReadResult check = check_catalogue(bytes, kind);
    if (check.fault != CatalogueFault::none) {
        std::fputs(dump_damaged_line(options.path, kind, check.fault, check.offset).c_str(), err);
        return 1;
    }

    int exit_status = 0;
    switch (options.mode) {
    case DumpMode::listing:
        write_listing(out, bytes, kind, options.code_page);
        break;
    case DumpMode::language_source:
        if (!write_language(out, bytes, kind, options, err)) exit_status = 1;
        break;
    case DumpMode::check: {
        const CheckReportOptions report{options.json ? CheckReportForm::json : CheckReportForm::text,
                                        options.code_page, options.strict, options.require_complete};
        // --strict and --require-complete have made the warnings they count errors.
        if (write_check_report(out, bytes, kind, options.path, report).errors != 0) exit_status = 1;
        break;
    }
    }
    return finish_output(out, err, exit_status);
}
