/*
 * Reads a translator's PO file through a chain of checks (file read, PO syntax, declared charset,
 * raw UTF-8 bytes, then each escaped text), reporting one error and stopping at the first check
 * that fails. The language comes from --lang, else from the Language header and the file name,
 * which must agree. Current entries are indexed by the number in their msgctxt. merge_message
 * compares a source text and a PO translation with the digests kept in a merge base, and
 * read_base_for picks the generation of that base which the PO header names. Every function that
 * returns nothing has already reported why through Problems.
 */
#include "po_tool/po_merge.h"

#include "catalogue/catalogue_text.h"
#include "codepage/utf8.h"
#include "platform/directory_listing.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"
#include "po_tool/language_source.h"
#include "po_tool/po_messages.h"
#include "source/source_files.h"

#include <algorithm>

namespace {

// The file's bytes into bytes, at most po_file_size_limit of them.
WholeFileRead read_po_bytes(const std::string& path, std::string& bytes, int& error)
{
    std::vector<unsigned char> file;
    const WholeFileRead read = read_whole_regular_file(path.c_str(), po_file_size_limit, file, &error);
    // bytes is left as it was unless the whole read succeeded, so a failed or oversized read never
    // hands back partial content.
    if (read == WholeFileRead::done) bytes.assign(file.begin(), file.end());
    return read;
}

std::uint64_t line_of_offset(std::string_view bytes, std::size_t offset)
{
    // Lines count from 1 and rise once per newline before offset: in "a\nb\nc", offset 4 gives 3.
    // An offset past the end stops at the last byte.
    std::uint64_t line = 1;
    for (std::size_t at = 0; at < offset && at < bytes.size(); ++at) line += bytes[at] == '\n';
    return line;
}

// The charset of a header's Content-Type field, or nothing.
std::optional<std::string> declared_charset(const PoEntry* header)
{
    if (header == nullptr || header->translations.empty()) return std::nullopt;
    const std::optional<std::string> content_type = header_field(header->translations.front(), "Content-Type");
    if (!content_type) return std::nullopt;
    constexpr std::string_view key = "charset=";
    std::size_t at = 0;
    while (at + key.size() <= content_type->size() && !same_but_case(content_type->substr(at, key.size()), key)) ++at;
    if (at + key.size() > content_type->size()) return std::nullopt;
    std::string charset = content_type->substr(at + key.size());
    // The value ends at the first ';', space or tab: "UTF-8; x" gives "UTF-8". A field ending in
    // "charset=" gives an empty name.
    const std::size_t end = charset.find_first_of("; \t");
    if (end != std::string::npos) charset.resize(end);
    return charset;
}

// The language of a locale name such as "fr", "fr_FR", "pl-PL.UTF-8@euro":
// its first two letters when they stand alone.
std::optional<LanguageCode> language_of_locale(std::string_view name)
{
    // With no separator, npos keeps the whole name. "pl-PL.UTF-8@euro" gives "pl", while "fra_FR"
    // (three letters) and "" give nothing.
    const std::size_t end = name.find_first_of("_-.@");
    const std::string_view language = name.substr(0, end);
    if (language.size() != 2) return std::nullopt;
    for (const char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
    }
    return LanguageCode::from_argument(std::string(language).c_str());
}

} // namespace

std::optional<PoFile> read_po_file(const std::string& path, PoFileUse use, Problems& problems,
                                   std::string* bytes_out, bool* missing)
{
    std::string file;
    int error = 0;
    const WholeFileRead read = read_po_bytes(path, file, error);
    // Without missing, an absent file falls through to the unreadable error below like any other
    // failed read.
    if (read == WholeFileRead::missing && missing != nullptr) {
        *missing = true;
        return std::nullopt;
    }
    if (read != WholeFileRead::done) {
        problems.error(place(path), po_file_unreadable_text(read, use, is_directory(path), error));
        return std::nullopt;
    }
    PoFile po = read_po(file);
    if (po.error) {
        problems.error(place(path, po.error->line), po_syntax_error_text(*po.error));
        return std::nullopt;
    }
    const PoEntry* header = header_of(po);
    const std::optional<std::string> charset = declared_charset(header);
    // "CHARSET" is a template's placeholder, which msgconv cannot convert
    // from: such a file is read as UTF-8, which is checked below.
    if (charset && !same_but_case(*charset, "UTF-8") && !same_but_case(*charset, "UTF8") && *charset != "CHARSET") {
        problems.error(place(path, header->translation_line), po_not_utf8_text(*charset, path));
        return std::nullopt;
    }
    const std::size_t invalid = first_invalid_utf8(file);
    // first_invalid_utf8 gives the text's size when every byte is valid, so any smaller value
    // points at the first bad byte.
    if (invalid != file.size()) {
        problems.error(place(path, line_of_offset(file, invalid)), po_invalid_utf8_text(path));
        return std::nullopt;
    }
    // An escape (\xe9, \351) gives a byte, not a character: valid bytes can
    // still spell a text that is not UTF-8.
    const auto valid = [](std::string_view text) { return first_invalid_utf8(text) == text.size(); };
    for (const PoEntry& entry : po.entries) {
        std::uint64_t line = 0;
        // Only the first failing field of an entry is reported, in the order context, msgid and
        // msgid_plural, then translations. The first such entry ends the whole read.
        if (entry.context && !valid(*entry.context)) line = entry.context_line;
        else if (!valid(entry.id) || (entry.id_plural && !valid(*entry.id_plural))) line = entry.id_line;
        else if (!std::all_of(entry.translations.begin(), entry.translations.end(), valid)) line = entry.translation_line;
        // A line of 0 marks an entry whose texts all passed.
        if (line == 0) continue;
        problems.error(place(path, line), po_escape_not_utf8_text());
        return std::nullopt;
    }
    // bytes_out is only filled once every check has passed.
    if (bytes_out != nullptr) *bytes_out = std::move(file);
    return po;
}

bool po_without_messages(const PoFile& po)
{
    // True for an empty file too, since none_of over no entries holds.
    return std::none_of(po.entries.begin(), po.entries.end(),
                        [](const PoEntry& entry) { return !entry.obsolete && !entry.is_header(); });
}

std::optional<std::string> po_file_in_other_case(const std::string& directory, const std::string& name,
                                                 int* listing_error)
{
    const std::optional<std::vector<std::string>> names = list_directory(directory.c_str(), listing_error);
    if (!names) return std::nullopt;
    const std::string* other = name_in_other_case(*names, name);
    if (other == nullptr) return std::nullopt;
    return *other;
}

const PoEntry* header_of(const PoFile& po)
{
    for (const PoEntry& entry : po.entries) {
        // When a file holds more than one header entry, the first is used.
        if (entry.is_header()) return &entry;
    }
    return nullptr;
}

std::optional<std::vector<const PoEntry*>> entries_by_id(const PoFile& po, const std::string& path,
                                                         Problems& problems)
{
    // Errors are compared by count, so errors reported before this call do not count. Every entry
    // is still checked after the first fault, so all of them are reported in one pass.
    const std::size_t errors_before = problems.errors;
    // One slot for each possible 16-bit identifier, indexed directly. nullptr marks an identifier
    // with no entry.
    std::vector<const PoEntry*> by_id(65536);
    for (const PoEntry& entry : po.entries) {
        if (entry.obsolete || entry.is_header()) continue;
        if (!entry.context) {
            problems.error(place(path, entry.id_line), missing_context_text());
            continue;
        }
        const std::optional<std::uint16_t> parsed = parse_message_id_text(*entry.context);
        if (!parsed) {
            problems.error(place(path, entry.context_line), bad_context_text(*entry.context));
            continue;
        }
        const std::string id(message_id_text(*parsed).view());
        if (by_id[*parsed] != nullptr) {
            // The first entry with an identifier keeps its slot. The error points at the second
            // and names the first one's line.
            problems.error(place(path, entry.context_line), repeated_context_text(id, by_id[*parsed]->context_line));
            continue;
        }
        by_id[*parsed] = &entry;
        // A plural entry is still stored, but its error makes the whole result nothing.
        if (entry.id_plural) problems.error(place(path, entry.context_line), plural_text(id));
    }
    if (problems.errors != errors_before) return std::nullopt;
    return by_id;
}

std::optional<LanguageCode> language_of_file_name(const std::string& path)
{
    std::string_view name = path;
    const std::size_t slash = name.find_last_of("/\\");
    // The directory is cut at the last '/' or '\\', so both separators work.
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The suffix is matched in any case: "dir/fr_CA.PO" leaves "fr_CA", giving "fr". A name of
    // just ".po" leaves "", which gives nothing.
    if (name.size() < 3 || !same_but_case(name.substr(name.size() - 3), ".po")) return std::nullopt;
    return language_of_locale(name.substr(0, name.size() - 3));
}

std::optional<LanguageCode> language_of_header(const PoEntry* header)
{
    if (header == nullptr || header->translations.empty()) return std::nullopt;
    const std::optional<std::string> language = header_field(header->translations.front(), "Language");
    return language ? language_of_locale(*language) : std::nullopt;
}

std::optional<LanguageCode> language_of_po(const PoOptions& options, const PoEntry* header, const std::string& path,
                                           Problems& problems)
{
    // --lang is taken as it stands, with no check against the header or the name.
    if (options.language) return options.language;
    const std::optional<LanguageCode> by_name = language_of_file_name(path);
    const std::optional<LanguageCode> by_header = language_of_header(header);
    // A conflict needs both languages. by_header implies a non-null header, so its line can be
    // reported.
    if (by_header && by_name && *by_name != *by_header) {
        problems.error(place(path, header->translation_line),
                       language_header_differs_text(by_header->c_str(), by_name->c_str()));
        return std::nullopt;
    }
    if (by_header) return by_header;
    // The header wins when the name says nothing. The error is reported only when neither gives a
    // language.
    if (!by_name) problems.error(place(path), unknown_language_text());
    return by_name;
}

PoTranslation translation_of(const PoEntry* entry)
{
    PoTranslation translation;
    if (entry == nullptr) return translation;
    // Only the first msgstr is used. A null entry gives an empty text, not fuzzy, which usable()
    // treats as untranslated.
    if (!entry->translations.empty()) translation.text = entry->translations.front();
    translation.fuzzy = entry->has_flag("fuzzy");
    return translation;
}

MergeOutcome merge_message(const std::optional<std::string>& source, const PoTranslation& po,
                           const std::optional<MergeBaseEntry>& base)
{
    const bool po_has_text = po.usable();
    // A usable translation agrees only with an equal source text. An empty or fuzzy one agrees
    // only with an absent source: a fuzzy "Bonjour" against no source text is agreed.
    if (po_has_text ? source && *source == po.text : !source) return MergeOutcome::agreed;
    // A source without the message, where the PO file had it fuzzy, is as an
    // import left it: no edit of the source's.
    const bool source_edited =
        !base || (source_text_digest(source) != base->source && !(!source && base->po_fuzzy));
    const bool po_edited = !base || po_text_digest(po.text, po.fuzzy) != base->po;
    if (!source_edited && !po_edited) return MergeOutcome::unchanged;
    if (!source_edited) return MergeOutcome::take_po;
    if (!po_edited) return MergeOutcome::keep_source;
    // Edited on both sides, or no record of what either held.
    if (!source) {
        // The source has no text: with a record, it dropped one the PO file
        // has edited since; without one, there is nothing of it to lose.
        return base ? MergeOutcome::conflict : MergeOutcome::take_po;
    }
    // The same words, which the PO file marks fuzzy: its translator's
    // judgement, as on any message it marks.
    if (po.text == *source) return MergeOutcome::take_po;
    // Without a record, an empty translation where the source has one is
    // the PO file's leaving it out, which import refuses unless --force.
    if (!base && po.text.empty()) return MergeOutcome::take_po;
    return MergeOutcome::conflict;
}

std::optional<std::string> generation_of_po(const PoEntry* header)
{
    if (header == nullptr || header->translations.empty()) return std::nullopt;
    std::optional<std::string> generation = header_field(header->translations.front(), generation_header_field);
    // An empty field counts as no generation.
    if (!generation || generation->empty()) return std::nullopt;
    return generation;
}

bool read_base_for(const std::string& po_path, LanguageCode code, const PoEntry* po_header,
                   std::optional<MergeBase>& base, std::vector<MergeBaseGeneration>& generations, Problems& problems)
{
    const std::string path = merge_base_path(po_path);
    MergeBaseResult read = read_merge_base(path, code);
    // Both outputs are cleared before any return, so an error leaves base empty and generations
    // empty.
    base.reset();
    generations.clear();
    switch (read.outcome) {
    case MergeBaseRead::done:
        break;
    case MergeBaseRead::missing:
        // A PO file exported with a base, found without one: a copy.
        if (generation_of_po(po_header)) problems.warning(place(po_path), merge_base_missing_text(path));
        // A missing record is no error: the caller goes on with no base.
        return true;
    case MergeBaseRead::other_language:
        // A link to another language's record, or a PO file given --lang
        // for a language its name does not say: writing this language's
        // record here would destroy that one.
        problems.error(place(path), merge_base_of_other_language_text(read.language, code.c_str(), path));
        return false;
    case MergeBaseRead::unreadable:
        problems.error(place(path), merge_base_unreadable_text(path, read.opened, read.error));
        return false;
    case MergeBaseRead::malformed:
        if (read.bad_line == 0) problems.error(place(path), merge_base_cut_short_text(path));
        else problems.error(place(path, read.bad_line), merge_base_malformed_text(path));
        return false;
    }
    const std::optional<std::string> named = generation_of_po(po_header);
    const std::size_t fields = po_header == nullptr || po_header->translations.empty()
                                   ? 0
                                   : count_header_fields(po_header->translations.front(), generation_header_field);
    // fields counts the generation field's occurrences. Two or more leave base empty even when one
    // of them would match.
    if (fields > 1) {
        // A file merged from two copies (msgcat keeps both headers' lines).
        problems.warning(place(po_path), po_names_two_bases_text(path));
    } else if (named) {
        base = merge_base_generation(read, named);
        if (!base) problems.warning(place(po_path), po_older_than_base_text(path));
    } else if (read.generations.size() == 1) {
        base = merge_base_generation(read, std::nullopt);
    } else {
        problems.warning(place(po_path), po_names_no_base_text(path, read.generations.size()));
    }
    // Generations are handed back on every path that returns true and reaches here, even when base
    // stays empty.
    generations = std::move(read.generations);
    return true;
}

std::optional<std::string> with_generation_replaced(std::string_view bytes, std::string_view from, std::string_view to)
{
    const std::string field = std::string(generation_header_field) + ": " + std::string(from);
    const std::size_t at = bytes.find(field);
    // The search restarts at at + 1 to reject a second occurrence, so the field must appear
    // exactly once.
    if (at == std::string_view::npos || bytes.find(field, at + 1) != std::string_view::npos) return std::nullopt;
    // Equal lengths keep every other byte at its offset.
    if (from.size() != to.size()) return std::nullopt;
    std::string replaced(bytes);
    // Only the value is overwritten: a 20-byte field found at 100 with a 16-byte value is replaced
    // from byte 104.
    replaced.replace(at + field.size() - from.size(), from.size(), to);
    return replaced;
}

std::optional<MergeBaseEntry> base_entry(const std::optional<MergeBase>& base, std::uint16_t id)
{
    if (!base) return std::nullopt;
    // The slot is read directly by identifier, so every uint16 value is expected to have one.
    return base->by_id[id];
}
