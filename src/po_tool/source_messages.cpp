/*
 * Turns a language source into its messages in UTF-8, after the caller has settled which code page
 * its bytes are in and whether the file can be used at all. find_code_page picks the code page
 * given on the command line, else the one the source declares. source_unusable sorts out sources
 * that exist but cannot be read. source_messages_in_utf8 then walks the source's lines once,
 * attaching each unbroken run of comment lines to the entry directly below it. It keeps only the
 * first entry of each identifier and converts every kept byte. Any error raised along the way
 * makes the whole result empty.
 */
#include "po_tool/source_messages.h"

#include "catalogue/catalogue_text.h"
#include "check/cut_lines.h"
#include "check/finding_messages.h"
#include "source/source_files.h"


namespace {

// Converts bytes of a line to UTF-8, reporting a byte that cannot be.
bool convert_line_bytes(std::string_view bytes, const CodePage* code_page, const LanguageSource& source,
                        std::uint64_t line, std::string_view id, LanguageCode code, std::string& out,
                        bool& no_code_page_told, Problems& problems)
{
    // bad holds the offset of the first byte that could not be converted; when it is empty, the
    // whole line was converted into out.
    const std::optional<std::size_t> bad = source_bytes_to_utf8(bytes, code_page, out);
    if (!bad) return true;
    const auto byte = static_cast<unsigned char>(bytes[*bad]);
    // no_code_page_told belongs to the caller, so it spans every line of one source, not just this
    // line.
    if (code_page == nullptr) {
        // One error says what to do; more would repeat it.
        if (!no_code_page_told) problems.error(place(source.path, line), no_code_page_text(byte, code.c_str()));
        no_code_page_told = true;
    } else {
        // With a code page, each bad line is reported, naming the message identifier; for comment
        // lines, id is empty.
        problems.error(place(source.path, line), undefined_byte_text(id, byte, code_page_name(*code_page)));
    }
    // out may hold a partly converted line; callers drop the line when this returns false.
    return false;
}

// A comment's text for a translator: one space after the '#' is layout.
std::string_view comment_for_translator(std::string_view comment)
{
    // Only one space is removed: " Title" gives "Title", and "  indented" keeps one leading space.
    if (!comment.empty() && comment.front() == ' ') comment.remove_prefix(1);
    return comment;
}

} // namespace

bool find_code_page(const LanguageSource& source, const CodePage* given, const CodePage*& code_page,
                    Problems& problems)
{
    // The out-parameter is set before any return; a given code page wins even over a declaration,
    // and without either the result is nullptr and true.
    code_page = given;
    if (given != nullptr || source.declaration_line == 0) return true;
    code_page = code_page_named(source.declared_name);
    if (code_page != nullptr) return true;
    // code_page stays nullptr after this error.
    problems.error(place(source.path, source.declaration_line), unknown_declared_code_page_text(source.declared_name));
    return false;
}

bool source_unusable(const LanguageSource& source, Problems& problems)
{
    switch (source.state) {
    case SourceState::unreadable:
        problems.error(place(source.path), cannot_open_or_read_text(source.opened, source.error));
        return true;
    case SourceState::not_regular:
        problems.error(place(source.path), source_not_regular_text());
        return true;
    case SourceState::missing:
        // A failed listing is only a warning, placed at the directory, and does not by itself make
        // the source unusable.
        if (source.listing_error != 0) {
            problems.warning(place(source_directory_name), cannot_list_po_sources_text(source.listing_error));
        }
        if (source.name_in_other_case.empty()) return false;
        problems.error(place(source.path), source_in_other_case_text(source.path, source.name_in_other_case));
        return true;
    case SourceState::read:
        return false;
    }
    // Reached only with a state outside the listed enumerators.
    return false;
}

std::optional<std::vector<SourceMessage8>> source_messages_in_utf8(const LanguageSource& source,
                                                                   const CodePage* code_page, LanguageCode code,
                                                                   bool with_comments, bool warn_repeats,
                                                                   Problems& problems)
{
    // Comparing counts rather than testing for zero keeps errors reported before this call from
    // failing it.
    const std::size_t errors_before = problems.errors;
    std::vector<SourceMessage8> messages;
    // One slot per 16-bit identifier, so message_id indexes it directly.
    std::vector<std::uint64_t> first_line(65536);  // of each identifier; 0: not yet seen
    std::vector<std::string> comments;               // directly above the next line
    bool no_code_page_told = false;
    // kaldrun would not read the whole of such a line, nor, without its own
    // line ends, the rest of the file: what it leaves out is text a person
    // wrote, which nothing may write over.
    for (const CutLine& cut : source.cut_lines) {
        // These errors alone make the result empty, even though the lines themselves are still
        // read.
        problems.error(place(source.path, cut.number), cut_line_text(cut.stop, cut.bytes_after));
    }
    for (const LanguageLine& line : source.lines) {
        switch (line.kind) {
        case LineKind::empty:
            // An empty line detaches the comments above it: only an unbroken run directly above an
            // entry belongs to it.
            comments.clear();
            continue;
        case LineKind::comment: {
            std::string name;
            // Skipped comment lines, like a charset declaration, leave the run intact, so comments
            // above a declaration still reach the entry below it.
            if (!with_comments || is_charset_declaration(line.text, name)) continue;
            std::string converted;
            if (!convert_line_bytes(comment_for_translator(line.text), code_page, source, line.number, {}, code,
                                    converted, no_code_page_told, problems)) {
                // A comment that cannot be converted is dropped, but the run goes on; the error
                // already empties the result.
                continue;
            }
            comments.push_back(std::move(converted));
            continue;
        }
        case LineKind::malformed:
            problems.error(place(source.path, line.number), malformed_source_line_text());
            // A refused line breaks the comment run just as an empty line does.
            comments.clear();
            continue;
        case LineKind::too_long:
            problems.error(place(source.path, line.number), too_long_source_line_text());
            comments.clear();
            continue;
        case LineKind::entry:
            break;
        }
        const std::string id(message_id_text(line.message_id).view());
        // The comments above a repeated entry attach to no message.
        if (first_line[line.message_id] != 0) {
            if (warn_repeats) {
                problems.warning(place(source.path, line.number),
                                 repeated_in_source_text(id, first_line[line.message_id]));
            }
            comments.clear();
            continue;
        }
        // The identifier is marked seen before conversion, so a later entry repeating one whose
        // text failed still counts as a repeat.
        first_line[line.message_id] = line.number;
        SourceMessage8 message{line.message_id, line.number, {}, std::move(comments)};
        // Clearing after the move leaves the run in a known empty state.
        comments.clear();
        if (!convert_line_bytes(line.text, code_page, source, line.number, id, code, message.text,
                                no_code_page_told, problems)) {
            continue;
        }
        messages.push_back(std::move(message));
    }
    if (problems.errors != errors_before) return std::nullopt;
    return messages;
}
