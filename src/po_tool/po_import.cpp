// kaldrun-po import: a language source written from a PO file, in EN's
// layout, with the messages that are translated for the current English.
#include "catalogue/catalogue_format.h"
#include "codepage/utf8.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"
#include "po/po_file.h"
#include "po_tool/language_source.h"
#include "po_tool/po_command.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"
#include "po_tool/source_layout.h"
#include "po_tool/source_messages.h"
#include "source/source_files.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_po_bytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (read_whole_file(path.c_str(), SIZE_MAX, bytes) != WholeFileRead::done) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

std::uint64_t line_of_offset(std::string_view bytes, std::size_t offset)
{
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
    const std::size_t end = charset.find_first_of("; \t");
    if (end != std::string::npos) charset.resize(end);
    return charset;
}

// The language of a locale name such as "fr", "fr_FR", "pl-PL.UTF-8@euro":
// its first two letters when they stand alone.
std::optional<LanguageCode> language_of_locale(std::string_view name)
{
    const std::size_t end = name.find_first_of("_-.@");
    const std::string_view language = name.substr(0, end);
    if (language.size() != 2) return std::nullopt;
    for (const char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
    }
    return LanguageCode::from_argument(std::string(language).c_str());
}

// The language that a PO file's name gives ("fr.po", "fr_CA.po"), or nothing.
std::optional<LanguageCode> language_of_file_name(const std::string& path)
{
    std::string_view name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.size() < 3 || !same_but_case(name.substr(name.size() - 3), ".po")) return std::nullopt;
    return language_of_locale(name.substr(0, name.size() - 3));
}

// The language of a PO file: --lang, else its Language header, else its
// name (also when the header names a language in words, "French"). Warns
// when the header and the name name two languages: a PO file copied for a
// new language keeps the old one's header, and its import would replace the
// old language's source.
std::optional<LanguageCode> language_of_po(const PoOptions& options, const PoEntry* header, const std::string& path,
                                           Problems& problems)
{
    if (options.language) return options.language;
    const std::optional<LanguageCode> by_name = language_of_file_name(path);
    if (header != nullptr && !header->translations.empty()) {
        const std::optional<std::string> language = header_field(header->translations.front(), "Language");
        const std::optional<LanguageCode> by_header = language ? language_of_locale(*language) : std::nullopt;
        if (by_header) {
            if (by_name && *by_name != *by_header) {
                problems.warning(place(path, header->translation_line),
                                 language_header_differs_text(by_header->c_str(), by_name->c_str()));
            }
            return by_header;
        }
    }
    if (!by_name) problems.error(place(path), unknown_language_text());
    return by_name;
}

std::string template_path_beside(const std::string& po_path)
{
    const std::size_t slash = po_path.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : po_path.substr(0, slash + 1)) + "tanglor.pot";
}

struct Reference {
    LanguageSource source;
    const CodePage* code_page = nullptr;
    std::vector<SourceMessage8> messages;
    std::vector<const SourceMessage8*> by_id = std::vector<const SourceMessage8*>(65536);
};

struct Counts {
    std::size_t written = 0;
    std::size_t untranslated = 0;
    std::size_t fuzzy = 0;
    std::size_t stale = 0;
    std::size_t not_in_reference = 0;
};

// What one PO file gives: the translations, converted to the code page, of
// the messages that EN has.
struct Translations {
    std::vector<std::optional<std::string>> by_id = std::vector<std::optional<std::string>>(65536);
    // The messages that the PO file marks fuzzy or holds for an older
    // English text: left out by the translator's own judgement.
    std::vector<char> judged = std::vector<char>(65536);
    Counts counts;
};

// Converts and checks one entry's translation; reports its errors.
std::optional<std::string> converted_translation(std::string_view translation, const std::string& id,
                                                 const CodePage* code_page, const std::string& where,
                                                 const LanguageSource& target, LanguageCode code,
                                                 bool& no_code_page_told, Problems& problems)
{
    for (const char c : translation) {
        if (c == '\n' || c == '\r' || c == '\0') {
            problems.error(where, forbidden_character_text(id, c));
            return std::nullopt;
        }
    }
    std::string bytes;
    const std::optional<char32_t> missing = utf8_to_source_bytes(translation, code_page, bytes);
    if (missing) {
        if (code_page != nullptr) {
            problems.error(where, not_in_code_page_text(id, *missing, code_page_name(*code_page)));
        } else if (!no_code_page_told) {
            problems.error(where, needs_code_page_text(id, *missing, target.path, code.c_str()));
            no_code_page_told = true;
        }
        // Told once for the file: the same mend serves every message, and
        // the summary counts the errors shown.
        return std::nullopt;
    }
    std::size_t length = bytes.size();
    while (length > 0 && bytes[length - 1] == ' ') --length;
    if (length == 0) {
        problems.error(where, only_spaces_text(id));
        return std::nullopt;
    }
    if (length != bytes.size()) {
        problems.warning(where, trailing_spaces_text(id));
        bytes.resize(length);
    }
    if (bytes.size() > max_text_length) {
        problems.error(where, translation_too_long_text(id, bytes.size(),
                                                        code_page != nullptr ? code_page_name(*code_page) : "ASCII"));
        return std::nullopt;
    }
    return bytes;
}

// Reads the PO file's entries against EN's messages.
Translations translations_of(const PoFile& po, const std::string& po_path, const Reference& reference,
                             const CodePage* code_page, const LanguageSource& target, LanguageCode code,
                             Problems& problems)
{
    Translations result;
    std::vector<std::uint64_t> first_context_line(65536);
    bool no_code_page_told = false;
    const std::string template_path = template_path_beside(po_path);
    for (const PoEntry& entry : po.entries) {
        if (entry.obsolete || entry.is_header()) continue;
        if (!entry.context) {
            problems.error(place(po_path, entry.id_line), missing_context_text());
            continue;
        }
        const std::optional<std::uint16_t> parsed = parse_message_id_text(*entry.context);
        if (!parsed) {
            problems.error(place(po_path, entry.context_line), bad_context_text(*entry.context));
            continue;
        }
        const std::uint16_t message_id = *parsed;
        const std::string id = message_id_text(message_id);
        if (first_context_line[message_id] != 0) {
            problems.error(place(po_path, entry.context_line), repeated_context_text(id, first_context_line[message_id]));
            continue;
        }
        first_context_line[message_id] = entry.context_line;
        if (entry.id_plural) {
            problems.error(place(po_path, entry.context_line), plural_text(id));
            continue;
        }
        const std::string translation = entry.translations.empty() ? std::string() : entry.translations.front();
        const SourceMessage8* english = reference.by_id[message_id];
        if (english == nullptr) {
            problems.warning(place(po_path, entry.context_line), not_in_reference_text(id));
            ++result.counts.not_in_reference;
            continue;
        }
        if (translation.empty()) {
            ++result.counts.untranslated;
            continue;
        }
        if (entry.has_flag("fuzzy")) {
            ++result.counts.fuzzy;
            result.judged[message_id] = 1;
            continue;
        }
        if (entry.id != english->text) {
            problems.warning(place(po_path, entry.id_line), stale_text(id, po_path, template_path));
            ++result.counts.stale;
            result.judged[message_id] = 1;
            continue;
        }
        std::optional<std::string> bytes = converted_translation(
            translation, id, code_page, place(po_path, entry.translation_line), target, code, no_code_page_told,
            problems);
        if (!bytes) continue;
        result.by_id[message_id] = std::move(bytes);
        ++result.counts.written;
    }
    return result;
}

// The new source's bytes: the old source's header, then EN's layout with
// the translations, each line ended as the old source's lines are.
std::string new_source_bytes(const LanguageSource& target, LanguageCode target_code, const CodePage* old_code_page,
                             const CodePage* code_page, const Reference& reference, const Translations& translations,
                             Problems& problems)
{
    const std::vector<std::string> lines =
        translation_source_lines(target, target_code, old_code_page, code_page, reference.source,
                                 reference.code_page, translations.by_id, problems);
    const char* const line_end = target.state != SourceState::read || target.crlf_line_ends ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : lines) {
        bytes.append(line);
        bytes.append(line_end);
    }
    return bytes;
}

// "1.0, 1.1 and 3 more": the first identifiers of a list.
std::string identifier_list(const std::vector<std::uint16_t>& ids)
{
    constexpr std::size_t shown = 8;
    std::string list;
    for (std::size_t index = 0; index < ids.size() && index < shown; ++index) {
        if (index != 0) list += ", ";
        list += message_id_text(ids[index]);
    }
    if (ids.size() > shown) list += " and " + std::to_string(ids.size() - shown) + " more";
    return list;
}

// What the new source would lose of the old one. A translation of a message
// that EN has, which the PO file leaves untranslated or lacks (not one it
// marks fuzzy or stale, its translator's judgement), is refused unless
// force: the PO file is most likely not made from this source (a fresh one
// from the template, or another language's). Messages that EN does not have
// are left out as EN's layout has no place for them: a warning names them.
void check_dropped_messages(const LanguageSource& target, const Reference& reference,
                            const Translations& translations, const std::string& po_path, LanguageCode code,
                            bool force, Problems& problems)
{
    if (target.state != SourceState::read) return;
    std::vector<std::uint16_t> dropped;
    std::vector<std::uint16_t> not_in_reference;
    std::vector<char> seen(65536);
    for (const LanguageLine& line : target.lines) {
        if (line.kind != LineKind::entry || seen[line.message_id]) continue;
        seen[line.message_id] = 1;
        if (reference.by_id[line.message_id] == nullptr) not_in_reference.push_back(line.message_id);
        else if (!translations.by_id[line.message_id] && !translations.judged[line.message_id]) dropped.push_back(line.message_id);
    }
    if (!not_in_reference.empty()) {
        problems.warning(place(target.path), dropped_not_in_reference_text(not_in_reference.size(),
                                                                           identifier_list(not_in_reference)));
    }
    if (dropped.empty()) return;
    if (force) {
        problems.warning(place(target.path), dropped_translations_forced_text(dropped.size(), identifier_list(dropped)));
    } else {
        problems.error(place(po_path), dropped_translations_text(dropped.size(), identifier_list(dropped),
                                                                  target.path, code.c_str()));
    }
}

// Imports one PO file. Returns false after an error (nothing written).
bool import_one(const std::string& po_path, const PoOptions& options, const Reference& reference,
                std::map<std::string, std::string>& imported, std::FILE* out, Problems& problems)
{
    const std::size_t errors_before = problems.errors;
    const auto failed = [&] {
        std::fputs(import_failed_line(po_path, problems.errors - errors_before).c_str(), problems.err);
        return false;
    };
    const std::optional<std::string> bytes = read_po_bytes(po_path);
    if (!bytes) {
        problems.error(place(po_path), po_file_unreadable_text(path_exists(po_path), is_directory(po_path)));
        return failed();
    }
    const PoFile po = read_po(*bytes);
    if (po.error) {
        problems.error(place(po_path, po.error->line), po.error->message);
        return failed();
    }
    const PoEntry* header = nullptr;
    for (const PoEntry& entry : po.entries) {
        if (entry.is_header()) {
            header = &entry;
            break;
        }
    }
    const std::optional<std::string> charset = declared_charset(header);
    // "CHARSET" is a template's placeholder, which msgconv cannot convert
    // from: such a file is read as UTF-8, which is checked below.
    if (charset && !same_but_case(*charset, "UTF-8") && !same_but_case(*charset, "UTF8") &&
        *charset != "CHARSET") {
        problems.error(place(po_path, header->translation_line), po_not_utf8_text(*charset, po_path));
        return failed();
    }
    const std::size_t invalid = first_invalid_utf8(*bytes);
    if (invalid != bytes->size()) {
        problems.error(place(po_path, line_of_offset(*bytes, invalid)), po_invalid_utf8_text(po_path));
        return failed();
    }

    const std::optional<LanguageCode> code = language_of_po(options, header, po_path, problems);
    if (!code) return failed();
    if (code->is_default()) {
        problems.error(place(po_path), reference_language_po_text(reference.source.path));
        return failed();
    }
    const auto earlier = imported.find(code->c_str());
    if (earlier != imported.end()) {
        problems.error(place(po_path), language_imported_twice_text(code->c_str(), earlier->second));
        return failed();
    }
    imported.emplace(code->c_str(), po_path);

    const LanguageSource target = read_language_source(*code);
    if (target.state == SourceState::unreadable) {
        problems.error(place(target.path), cannot_read_text());
        return failed();
    }
    // A code page given on the command line counts over the old source's
    // declaration, even one that names no known code page: the new source
    // declares the given one instead.
    const CodePage* given = code_page_given_for(options, *code);
    const CodePage* old_code_page = target.declaration_line != 0 ? code_page_named(target.declared_name) : nullptr;
    if (given == nullptr && !find_code_page(target, nullptr, old_code_page, problems)) return failed();
    const CodePage* code_page = given != nullptr ? given : old_code_page;

    const Translations translations = translations_of(po, po_path, reference, code_page, target, *code, problems);
    if (problems.errors != errors_before) return failed();

    const std::string source_bytes =
        new_source_bytes(target, *code, old_code_page, code_page, reference, translations, problems);
    check_dropped_messages(target, reference, translations, po_path, *code, options.force, problems);
    if (problems.errors != errors_before) return failed();
    const ReplaceFailure failure = replace_file(target.path, source_bytes);
    if (failure != ReplaceFailure::none) {
        problems.error(place(target.path), cannot_write_text(static_cast<int>(failure)));
        return failed();
    }
    const Counts& counts = translations.counts;
    std::fputs(source_written_line(target.path, counts.written, po_path, counts.untranslated, counts.fuzzy,
                                   counts.stale, counts.not_in_reference)
                   .c_str(),
               out);
    return true;
}

} // namespace

int run_import(const PoOptions& options, std::FILE* out, std::FILE* err)
{
    Problems problems{err};
    const LanguageCode reference_code = *LanguageCode::from_argument(default_language_code);
    auto reference = std::make_unique<Reference>();
    reference->source = read_language_source(reference_code);
    if (reference->source.state != SourceState::read) {
        problems.error(place(reference->source.path), reference->source.state == SourceState::missing
                                                          ? cannot_open_reference_text()
                                                          : cannot_read_text());
        return 1;
    }
    if (!find_code_page(reference->source, code_page_given_for(options, reference_code), reference->code_page,
                        problems)) {
        return 1;
    }
    std::optional<std::vector<SourceMessage8>> messages = source_messages_in_utf8(
        reference->source, reference->code_page, reference_code, false, false, problems);
    if (!messages) return 1;
    reference->messages = std::move(*messages);
    for (const SourceMessage8& message : reference->messages) reference->by_id[message.id] = &message;

    std::map<std::string, std::string> imported;
    bool all_imported = true;
    for (const std::string& po_path : options.po_files) {
        all_imported = import_one(po_path, options, *reference, imported, out, problems) && all_imported;
    }
    return all_imported ? 0 : 1;
}
