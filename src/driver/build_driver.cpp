#include "driver/build_driver.h"

#include "catalogue/catalogue_format.h"
#include "catalogue/language_code.h"
#include "driver/console_messages.h"
#include "platform/file_handle.h"
#include "source/language_compiler.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr char catalogue_file_name[] = "tanglor.lng";
constexpr char default_catalogue_file_name[] = "DEFAULT.LNG";

// The catalogue file, open for the whole run. Its signature goes out with
// the first entry, in the same write, or alone when the run ends before one.
struct CatalogueOutput {
    FileHandle file;
    bool signature_written = false;
};

// Prints the failure of a language, its reason first. Returns exit status 1.
int report_compile_failure(const CompileOutcome& outcome, LanguageCode code)
{
    const SourcePath source_path = source_path_of(code);
    switch (outcome.failure) {
    case CompileFailure::none:
        break;
    case CompileFailure::cannot_open:
        print_message(ConsoleMessage::cannot_open_source, source_path.text);
        break;
    case CompileFailure::cannot_read:
        print_message(ConsoleMessage::cannot_read_source, source_path.text);
        break;
    case CompileFailure::malformed:
        print_message(ConsoleMessage::line_malformed, outcome.line_number, source_path.text);
        break;
    case CompileFailure::too_long:
        print_message(ConsoleMessage::line_too_long, outcome.line_number, source_path.text);
        break;
    case CompileFailure::does_not_fit:
        print_message(ConsoleMessage::line_does_not_fit, outcome.line_number, source_path.text);
        break;
    }
    print_message(ConsoleMessage::compiling_failed, code.c_str());
    return 1;
}

// Writes DEFAULT.LNG afresh with the one catalogue entry given. Returns false
// after printing the failure.
bool write_default_catalogue(LanguageCode code, std::span<const unsigned char> language_block)
{
    FileHandle default_file = create_output_file(default_catalogue_file_name);
    if (!default_file) {
        print_message(ConsoleMessage::cannot_create_default_catalogue);
        return false;
    }
    if (!write_catalogue_entry(default_file, code, language_block) || !close_file(default_file)) {
        print_message(ConsoleMessage::write_failed);
        return false;
    }
    return true;
}

// Handles the language codes in command-line order, appending one entry per
// language to the catalogue file. Returns the exit status.
int handle_language_codes(std::span<const char* const> arguments,
                          std::span<unsigned char, max_block_length> block_buffer, CatalogueOutput& catalogue)
{
    for (const char* argument : arguments) {
        const std::optional<LanguageCode> code = LanguageCode::from_argument(argument);
        if (!code) {
            print_message(ConsoleMessage::invalid_language_code, argument);
            return 1;
        }

        const CompileOutcome outcome = compile_language(block_buffer, *code);
        if (outcome.failure != CompileFailure::none) return report_compile_failure(outcome, *code);
        print_message(ConsoleMessage::language_computed, code->c_str(), unsigned{outcome.block_length});

        // Each entry is written whole before the next language is read, so a
        // full disk shows at the entry that did not fit, and DEFAULT.LNG is
        // only written once the catalogue holds EN.
        const auto language_block = std::span<const unsigned char>(block_buffer).first(outcome.block_length);
        const bool with_signature = !catalogue.signature_written;
        catalogue.signature_written = true;
        if (!write_catalogue_entry(catalogue.file, *code, language_block, with_signature)) {
            print_message(ConsoleMessage::write_failed);
            return 1;
        }

        if (code->is_default() && !write_default_catalogue(*code, language_block)) return 1;
    }
    return 0;
}

// One bit for each of the 65536 codes: which ones the pass over the command
// line has met. A code given again names the same source, which need not be
// examined again (a run may give hundreds of codes, a few of them distinct).
using MetCodes = unsigned char[65536 / 8];

// Whether code was met before; marks it met.
bool met_before(LanguageCode code, MetCodes& met)
{
    const unsigned index = unsigned{code.byte(0)} << 8 | code.byte(1);
    const auto bit = static_cast<unsigned char>(1u << (index % 8));
    const bool before = (met[index / 8] & bit) != 0;
    met[index / 8] |= bit;
    return before;
}

// Looks for an output file that is also an input of the run, through a hard
// or symbolic link: emptying tanglor.lng would then destroy a source before
// it is read, and writing DEFAULT.LNG would overwrite the catalogue or a
// source. The words are the command line's, after the program's name;
// those that are no language code are left to the run to report. catalogue
// is the identity of tanglor.lng, nothing when it does not exist. Returns
// true after printing the first match found, in this order: tanglor.lng is
// the source of a code given; with EN given, DEFAULT.LNG is tanglor.lng, or
// the source of a code given.
bool outputs_are_inputs(std::span<const char* const> words, const std::optional<FileIdentity>& catalogue)
{
    const std::optional<FileIdentity> default_catalogue = identity_of_file(default_catalogue_file_name);
    bool default_language_given = false;
    // The first source given that DEFAULT.LNG is: told only after every
    // source has been compared with tanglor.lng, whose match comes first.
    std::optional<SourcePath> default_catalogue_source;
    MetCodes met = {};
    for (const char* word : words) {
        const std::optional<LanguageCode> code = LanguageCode::from_argument(word);
        if (!code || met_before(*code, met)) continue;
        default_language_given = default_language_given || code->is_default();
        const SourcePath source_path = source_path_of(*code);
        const std::optional<FileIdentity> source = identity_of_source_file(source_path.text);
        if (!source) continue;
        if (source == catalogue) {
            print_message(ConsoleMessage::catalogue_is_source, source_path.text);
            return true;
        }
        if (source == default_catalogue && !default_catalogue_source) default_catalogue_source = source_path;
    }
    if (!default_language_given || !default_catalogue) return false;

    if (default_catalogue == catalogue) {
        print_message(ConsoleMessage::default_catalogue_is_catalogue);
        return true;
    }
    if (default_catalogue_source) {
        print_message(ConsoleMessage::default_catalogue_is_source, default_catalogue_source->text);
        return true;
    }
    return false;
}

// Whether two identities are known and the same file.
bool same_file(const std::optional<FileIdentity>& first, const std::optional<FileIdentity>& second)
{
    return first && second && *first == *second;
}

// The identities of the files that standard output and error write to,
// nothing for each that is no regular file (a terminal, a pipe, a device).
struct ConsoleFiles {
    std::optional<FileIdentity> output;
    std::optional<FileIdentity> error;
};

// The refusal of a console stream that is tanglor.lng (catalogue) or
// DEFAULT.LNG (default_catalogue), tanglor.lng told first; nothing when it
// is neither.
std::optional<ConsoleMessage> console_match(const std::optional<FileIdentity>& stream,
                                            const std::optional<FileIdentity>& catalogue,
                                            const std::optional<FileIdentity>& default_catalogue,
                                            ConsoleMessage is_catalogue, ConsoleMessage is_default_catalogue)
{
    if (same_file(stream, catalogue)) return is_catalogue;
    if (same_file(stream, default_catalogue)) return is_default_catalogue;
    return std::nullopt;
}

// Looks for standard output or error writing to tanglor.lng or DEFAULT.LNG,
// whose identities are given (nothing for a file that does not exist): the
// run's report would be written into the file it makes (into DEFAULT.LNG
// also when EN is not given), and "kaldrun en >> tanglor.lng" would lose the
// catalogue that the shell kept. Returns true after reporting the first
// match, standard output's before standard error's. The report goes to the
// other stream, so never into an output file; when both streams are output
// files it goes nowhere, and only the exit status tells.
bool console_is_output(const ConsoleFiles& console, const std::optional<FileIdentity>& catalogue,
                       const std::optional<FileIdentity>& default_catalogue)
{
    const std::optional<ConsoleMessage> output_match =
        console_match(console.output, catalogue, default_catalogue, ConsoleMessage::output_is_catalogue,
                      ConsoleMessage::output_is_default_catalogue);
    const std::optional<ConsoleMessage> error_match =
        console_match(console.error, catalogue, default_catalogue, ConsoleMessage::error_is_catalogue,
                      ConsoleMessage::error_is_default_catalogue);
    if (output_match) {
        if (!error_match) print_message_on_standard_error(*output_match);
        return true;
    }
    if (error_match) {
        print_message(*error_match);
        return true;
    }
    return false;
}

struct BlockBufferRelease {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

} // namespace

// std::malloc rather than new: with this, and built without exceptions, the
// program needs nothing from the C++ runtime library, so no run pays for
// loading it.
unsigned char* request_block_buffer(std::size_t size)
{
    return static_cast<unsigned char*>(std::malloc(size));
}

int run_build(std::span<const char* const> arguments, BlockBufferRequest request)
{
    // First of all, so that not even the usage line is written into an
    // output file. The shell has created a file that "> tanglor.lng" names
    // before the run starts, so it is found here too.
    const ConsoleFiles console{identity_of_standard_stream(StandardStream::output),
                               identity_of_standard_stream(StandardStream::error)};
    if (console_is_output(console, identity_of_file(catalogue_file_name),
                          identity_of_file(default_catalogue_file_name))) {
        return 1;
    }

    if (arguments.size() < 2) {
        print_message(ConsoleMessage::usage);
        return 1;
    }

    // One buffer for the whole run: every language is compiled into it from
    // its first byte and written out before the next is looked at.
    const std::unique_ptr<unsigned char[], BlockBufferRelease> block_buffer(request(max_block_length));
    if (!block_buffer) {
        print_message(ConsoleMessage::out_of_memory);
        return 1;
    }

    // An output that is an input is refused before anything is touched, and
    // looked for once more, with a console stream that is an output, when
    // the catalogue is open and locked, before a byte of it changes: that
    // also finds a link that led nowhere until the open created its target,
    // and a change made while this run waited.
    const std::span<const char* const> words = arguments.subspan(1);
    if (outputs_are_inputs(words, identity_of_file(catalogue_file_name))) return 1;

    // Held, and locked, until the run ends: a second run in the same
    // directory waits here until this one has closed the catalogue, so the
    // file is always one run's output, and DEFAULT.LNG is written only under
    // the lock.
    CatalogueOutput catalogue{open_locked_output_file(catalogue_file_name)};
    if (!catalogue.file) {
        print_message(ConsoleMessage::cannot_create_catalogue);
        return 1;
    }
    const std::optional<FileIdentity> open_catalogue = identity_of_open_file(catalogue.file);
    if (outputs_are_inputs(words, open_catalogue)
        || console_is_output(console, open_catalogue, identity_of_file(default_catalogue_file_name))) {
        return 1;
    }
    if (!empty_file(catalogue.file)) {
        print_message(ConsoleMessage::cannot_create_catalogue);
        return 1;
    }

    const std::span<unsigned char, max_block_length> block(block_buffer.get(), max_block_length);
    int exit_status = handle_language_codes(words, block, catalogue);

    // A run that stopped before its first entry still leaves the signature.
    // Only the run's first failure is reported.
    //
    // Standard output is deliberately not checked: the catalogue files are
    // what the run makes, and a run whose files are complete and right
    // succeeds even when its report could not be shown (a closed terminal,
    // a full disk behind a redirection).
    const bool written = catalogue.signature_written || write_catalogue_signature(catalogue.file);
    if ((!written || !close_file(catalogue.file)) && exit_status == 0) {
        print_message(ConsoleMessage::write_failed);
        exit_status = 1;
    }
    return exit_status;
}
