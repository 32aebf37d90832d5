// kaldrun-po export: the template of EN's messages, and a PO file for each
// other language, made from the sources.
#include "catalogue/catalogue_text.h"
#include "catalogue/language_code.h"
#include "check/id_ranges.h"
#include "check/printf_format.h"
#include "platform/directory_listing.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"
#include "po/po_reader.h"
#include "po/po_writer.h"
#include "po_tool/language_source.h"
#include "po_tool/merge_base.h"
#include "po_tool/po_command.h"
#include "po_tool/po_merge.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"
#include "po_tool/source_messages.h"
#include "po_tool/write_guard.h"
#include "source/source_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr char template_name[] = "tanglor.pot";

// The header of the template: gettext's fields, with the placeholders that
// msginit and a translator's editor fill in, and no creation date, so that
// the same sources always give the same bytes.
constexpr char template_header_fields[] =
    "Project-Id-Version: TANGLOR\n"
    "Report-Msgid-Bugs-To: \n"
    "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
    "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
    "Language-Team: LANGUAGE <LL@li.org>\n"
    "Language: \n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Transfer-Encoding: 8bit\n";

// The code in lower case, as PO files name languages ("fr"); codes of
// kaldrun-po are two letters.
std::string lower_case_code(LanguageCode code)
{
    std::string lowered;
    for (std::size_t i = 0; i < 2; ++i) lowered.push_back(static_cast<char>(code.byte(i) - 'A' + 'a'));
    return lowered;
}

// The header of a language's PO file. Who translated it and when is for the
// translator's editor to fill in: the sources do not say.
std::string language_header_fields(LanguageCode code)
{
    return "Project-Id-Version: TANGLOR\n"
           "Language: " +
           lower_case_code(code) +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n";
}

std::string po_file_name(LanguageCode code) { return lower_case_code(code) + ".po"; }

// Whether gettext's tools read text as a C format that takes the same
// arguments as it does here, so that msgfmt --check and the editors judge a
// translation's conversions as kaldrun-check does. A text without any
// conversion, or with only "%%", is one too: printf reads every message, and
// a translation that adds a conversion must be caught.
//
// gettext reads the conversions of the DOS library alike, but for far and
// near pointers: "%Fs" it takes for a double ("%F") and an "s", "%Np" it
// refuses. A percent sign written with flags, width, precision or length
// ("%5%") both read whole and take no argument for, unless it holds a '*'
// (gettext takes an int for it), an F or an N. Any other '%' that starts no
// conversion here, gettext refuses ("50%!") or reads as a conversion that
// this printf never sees ("%lld", "%1$s", "%S").
bool gettext_reads_alike(std::string_view text, const FormatScan& scan)
{
    const bool far_or_near = std::any_of(scan.conversions.begin(), scan.conversions.end(), [](const Conversion& conversion) {
        return conversion.length_modifier == 'F' || conversion.length_modifier == 'N';
    });
    if (far_or_near) return false;
    return std::all_of(scan.bad_percents.begin(), scan.bad_percents.end(), [text](const BadPercent& bad) {
        const std::string_view written = text.substr(bad.offset, bad.length);
        return written.size() >= 2 && written.back() == '%' && written.find_first_of("*FN") == std::string_view::npos;
    });
}

// The conversions of text as written, separated by spaces: "%Fs %u".
std::string conversions_as_written(std::string_view text, const FormatScan& scan)
{
    std::string written;
    for (const Conversion& conversion : scan.conversions) {
        if (!written.empty()) written += ' ';
        written += text.substr(conversion.offset, conversion.length);
    }
    return written;
}

// The flags that say whether an entry is a C format: the template's
// judgement, never a translator's, as with gettext's msgmerge.
bool is_c_format_flag(std::string_view flag)
{
    return flag == "c-format" || flag == "no-c-format" || flag == "possible-c-format" || flag == "impossible-c-format";
}

// The template's entries (header first) for EN's messages.
std::vector<PoEntry> template_entries(const std::vector<SourceMessage8>& reference, const std::string& reference_path)
{
    std::vector<PoEntry> entries;
    PoEntry header;
    header.translator_comments = {"TANGLOR's messages in English: the template of their translations.",
                                  "Made by kaldrun-po export from " + reference_path + ". Translators: \"kaldrun-po export xx\" makes",
                                  "and updates po/xx.po for language xx, keeping its translations."};
    header.flags = {"fuzzy"};
    header.translations = {template_header_fields};
    entries.push_back(std::move(header));
    for (const SourceMessage8& message : reference) {
        PoEntry entry;
        entry.extracted_comments = message.comments;
        entry.references = {reference_path + ":" + std::to_string(message.line)};
        // Where gettext cannot check the conversions, the translator is told
        // which to keep, beneath English's own comments.
        const FormatScan scan = scan_format(message.text);
        if (gettext_reads_alike(message.text, scan)) {
            entry.flags = {"c-format"};
        } else if (!scan.conversions.empty()) {
            entry.extracted_comments.push_back(conversions_to_keep_comment(conversions_as_written(message.text, scan)));
        }
        entry.context = message_id_text(message.id).view();
        entry.id = message.text;
        entry.translations = {""};
        entries.push_back(std::move(entry));
    }
    return entries;
}

// EN's messages, as every language's export reads them.
struct Reference {
    LanguageSource source;
    std::vector<SourceMessage8> messages;
    std::vector<std::uint16_t> order;  // EN's identifiers, in EN's order
};

// The header of a language's new PO file.
PoEntry language_header(LanguageCode code, const std::string& source_path, const CodePage* code_page, bool new_language)
{
    PoEntry header;
    const std::string code_page_text = code_page != nullptr ? " (" + code_page_name(*code_page) + ")." : ".";
    header.translator_comments = {std::string("TANGLOR's messages in ") + code.c_str() +
                                  (new_language ? ", a new language: kaldrun-po import makes " + source_path + code_page_text
                                                : ", exported from " + source_path + code_page_text)};
    header.translations = {language_header_fields(code)};
    return header;
}

// Marks entry fuzzy (once).
void add_fuzzy(PoEntry& entry)
{
    if (!entry.has_flag("fuzzy")) entry.flags.insert(entry.flags.begin(), "fuzzy");
}

void remove_fuzzy(PoEntry& entry)
{
    entry.flags.erase(std::remove(entry.flags.begin(), entry.flags.end(), "fuzzy"), entry.flags.end());
    entry.previous.clear();
}

// What one language's export needs.
struct LanguageInput {
    LanguageCode code;
    const PoOptions& options;
    const std::vector<PoEntry>& template_po;
    const Reference& reference;
    const std::string& po_path;
    const LanguageSource& source;
    const std::vector<const SourceMessage8*>& source_by_id;  // UTF-8
    const std::vector<SourceMessage8>& source_messages;
    const PoFile* existing;                                   // the PO file as it is, or nullptr
    const std::vector<const PoEntry*>& existing_by_id;
    const std::optional<MergeBase>& base;
    const CodePage* code_page;
};

// The translator's entry for a template entry: what the existing PO file
// holds for it (also as an obsolete entry, when EN takes a message back),
// with the template's comments, references and format flag. The translator's
// other flags ("fuzzy", "no-wrap") stay, in their order; the format flag
// goes after "fuzzy", where gettext's tools write it.
PoEntry translator_entry(const PoEntry& template_entry, const PoEntry& existing)
{
    PoEntry entry = template_entry;
    entry.translator_comments = existing.translator_comments;
    entry.flags.clear();
    for (const std::string& flag : existing.flags) {
        if (!is_c_format_flag(flag)) entry.flags.push_back(flag);
    }
    if (template_entry.has_flag("c-format")) {
        const bool fuzzy_first = !entry.flags.empty() && entry.flags.front() == "fuzzy";
        entry.flags.insert(entry.flags.begin() + (fuzzy_first ? 1 : 0), "c-format");
    }
    entry.previous = existing.previous;
    entry.translations = existing.translations;
    if (entry.translations.empty()) entry.translations = {""};
    // The English it was translated from, for "changed in EN" below.
    entry.id = existing.id;
    return entry;
}

// The entries of a language's PO file: the existing one's, brought up to
// date with EN and with the source's edits; or new ones from the source.
// Reports conflicts; fills next_base and written.
std::vector<PoEntry> language_entries(const LanguageInput& input, MergeBase& next_base, PoWritten& written,
                                      Problems& problems)
{
    std::vector<PoEntry> entries;
    const PoEntry* old_header = input.existing != nullptr ? header_of(*input.existing) : nullptr;
    PoEntry header = old_header != nullptr ? *old_header
                                           : language_header(input.code, input.source.path, input.code_page,
                                                             input.source.state == SourceState::missing);
    if (header.translations.empty()) header.translations = {""};
    if (!language_of_header(&header)) {
        header.translations.front() =
            with_header_field(header.translations.front(), "Language", lower_case_code(input.code));
    }
    if (input.code_page != nullptr) {
        header.translations.front() =
            with_header_field(header.translations.front(), code_page_header_field, code_page_name(*input.code_page));
    }
    entries.push_back(std::move(header));

    // The existing obsolete entries, by identifier, for a message EN has again.
    std::vector<const PoEntry*> obsolete_by_id(65536);
    if (input.existing != nullptr) {
        for (const PoEntry& entry : input.existing->entries) {
            if (!entry.obsolete || !entry.context) continue;
            const std::optional<std::uint16_t> id = parse_message_id_text(*entry.context);
            if (id && obsolete_by_id[*id] == nullptr && entry.id_plural == std::nullopt) obsolete_by_id[*id] = &entry;
        }
    }
    std::vector<char> revived(65536);
    std::vector<char> in_reference(65536);
    std::vector<std::uint16_t> conflicts;
    std::vector<std::uint16_t> kept_from_po;
    for (std::size_t index = 1; index < input.template_po.size(); ++index) {
        const PoEntry& template_entry = input.template_po[index];
        const std::uint16_t id = *parse_message_id_text(*template_entry.context);
        in_reference[id] = 1;
        const SourceMessage8* message = input.source_by_id[id];
        const std::optional<std::string> source = message != nullptr ? std::optional<std::string>(message->text)
                                                                      : std::nullopt;
        const PoEntry* old = input.existing_by_id[id];
        if (old == nullptr && obsolete_by_id[id] != nullptr) {
            old = obsolete_by_id[id];
            revived[id] = 1;
        }
        PoEntry entry = old != nullptr ? translator_entry(template_entry, *old) : template_entry;
        const PoTranslation po = translation_of(old);
        const std::optional<MergeBaseEntry> base = base_entry(input.base, id);
        // An entry the PO file lacks is the PO file's edit when the merge
        // base knows a translation there, as import takes it; else the
        // message is new to the PO file and the source fills it.
        MergeOutcome outcome = input.existing == nullptr ? MergeOutcome::keep_source : merge_message(source, po, base);
        // Without a record, an untranslated entry is filled from the source:
        // the PO file has nothing there to lose.
        if (!base && po.text.empty() && source) outcome = MergeOutcome::keep_source;
        if (outcome == MergeOutcome::conflict) {
            if (input.options.force) {
                outcome = MergeOutcome::take_po;
                problems.warning(place(input.po_path, old != nullptr ? old->translation_line : 0),
                                 conflict_settled_text(message_id_text(id).view(), input.po_path, input.source.path,
                                                       source.value_or("")));
            } else if (input.options.keep_source) {
                outcome = MergeOutcome::keep_source;
                problems.warning(place(input.po_path, old != nullptr ? old->translation_line : 0),
                                 conflict_settled_text(message_id_text(id).view(), input.source.path, input.po_path,
                                                       po.text));
            } else {
                problems.error(place(input.po_path, old != nullptr ? old->translation_line : 0),
                               conflict_text(message_id_text(id).view(), input.source.path, source, input.po_path, po.text,
                                             po.fuzzy, base.has_value()));
                conflicts.push_back(id);
                continue;
            }
        }
        // Told when the PO file's text differs; a fuzzy mark that an earlier
        // export set for a changed English is no edit of its translator's.
        if (outcome == MergeOutcome::take_po && !(source && po.text == *source) && !revived[id]) {
            kept_from_po.push_back(id);
        }
        if (outcome == MergeOutcome::keep_source) {
            // The source's text goes into the PO file. A message the source
            // no longer has keeps its translation, marked fuzzy, for its
            // translator to see.
            std::string& translation = entry.translations.front();
            if (source && translation != *source) {
                if (old != nullptr) ++(translation.empty() ? written.filled_from_source : written.from_source);
                translation = *source;
                remove_fuzzy(entry);
            } else if (!source && !translation.empty() && !entry.has_flag("fuzzy")) {
                add_fuzzy(entry);
                if (old != nullptr) ++written.from_source;
            }
        }
        if (old == nullptr && input.existing != nullptr && (!base || base->po == 0)) ++written.added;
        if (revived[id]) ++written.revived;
        // A changed English text: the translation stays, marked fuzzy, with
        // the English it was made for, which editors show beside the new.
        if (entry.id != template_entry.id) {
            if (!entry.translations.front().empty()) {
                if (!entry.has_flag("fuzzy") || entry.previous.empty()) {
                    entry.previous = previous_lines("msgid", entry.id, entry.has_flag("c-format"));
                }
                add_fuzzy(entry);
                ++written.english_changed;
            } else {
                entry.previous.clear();
            }
            entry.id = template_entry.id;
        }
        const PoTranslation now = translation_of(&entry);
        if (now.usable()) ++written.translated;
        MergeBaseEntry& next = next_base.by_id[id];
        next.source = source_text_digest(source);
        // The PO file as written, unless it keeps an edit of its own that the
        // next import is still to take: then as it was.
        if (outcome == MergeOutcome::take_po) {
            next.po = base ? base->po : 0;
            next.po_fuzzy = base && base->po_fuzzy;
        } else {
            next.po = po_text_digest(now.text, now.fuzzy);
            next.po_fuzzy = now.fuzzy && !now.text.empty();
        }
        entry.obsolete = false;
        entries.push_back(std::move(entry));
    }
    written.messages = input.template_po.size() - 1;

    // Messages that EN no longer has, or never had, are kept as obsolete
    // entries: the PO file's own first, then the source's that it lacks.
    std::vector<char> kept(65536);
    if (input.existing != nullptr) {
        for (const PoEntry& old : input.existing->entries) {
            if (old.is_header() || !old.context) continue;
            const std::uint16_t id = *parse_message_id_text(*old.context);
            if (!old.obsolete) {
                if (in_reference[id]) continue;
                PoEntry entry = old;
                entry.obsolete = true;
                // Where EN had it says nothing once EN has it no more.
                entry.extracted_comments.clear();
                entry.references.clear();
                entries.push_back(std::move(entry));
                kept[id] = 1;
                ++written.made_obsolete;
            } else if (!(revived[id] && obsolete_by_id[id] == &old)) {
                entries.push_back(old);
                kept[id] = 1;
            }
        }
    }
    for (const SourceMessage8& message : input.source_messages) {
        if (in_reference[message.id] || kept[message.id]) continue;
        PoEntry entry;
        entry.obsolete = true;
        entry.context = message_id_text(message.id).view();
        entry.id = message.text;
        entry.translations = {message.text};
        entries.push_back(std::move(entry));
        kept[message.id] = 1;
    }
    for (std::size_t index = 1; index < entries.size(); ++index) written.obsolete += entries[index].obsolete;
    // A removed source is a new language: its PO file's texts are kept as
    // any new language's are, not as edits made since.
    if (!kept_from_po.empty() && conflicts.empty() && input.source.state != SourceState::missing) {
        problems.note(place(input.po_path), kept_from_po_text(id_ranges(kept_from_po, input.reference.order),
                                                              input.po_path));
    }
    if (!conflicts.empty()) {
        problems.note(place(input.po_path), conflicts_settle_text(conflicts.size(), input.source.path, input.po_path,
                                                                  input.code.c_str(), input.base.has_value()));
    }
    return entries;
}

// The languages to export: those given, or every source found in NLS and
// every language whose PO file is in the PO directory (one started before
// it has a source), in byte order; EN never (the template is its export).
// A directory that cannot be listed is warned of (its languages would be
// left out unsaid); one that is not there holds none.
std::vector<LanguageCode> languages_to_export(const PoOptions& options, Problems& problems)
{
    std::vector<LanguageCode> codes = options.codes;
    if (codes.empty()) {
        const auto add = [&codes](const std::optional<LanguageCode>& code) {
            if (!code || std::find(codes.begin(), codes.end(), *code) != codes.end()) return;
            if (code->byte(0) < 'A' || code->byte(0) > 'Z' || code->byte(1) < 'A' || code->byte(1) > 'Z') return;
            codes.push_back(*code);
        };
        int error = 0;
        if (const std::optional<std::vector<std::string>> sources = list_directory(source_directory_name, &error)) {
            for (const std::string& name : *sources) add(code_of_source_name(name));
        } else if (error != ENOENT) {
            problems.warning(place(source_directory_name), cannot_list_po_sources_text(error));
        }
        error = 0;
        if (const std::optional<std::vector<std::string>> po_files = list_directory(options.directory.c_str(), &error)) {
            for (const std::string& name : *po_files) {
                if (name.size() == 5 && name.ends_with(".po")) add(language_of_file_name(name));
            }
        } else if (error != ENOENT) {
            problems.warning(place(options.directory), cannot_list_po_files_text(error));
        }
        std::sort(codes.begin(), codes.end(),
                  [](const LanguageCode& a, const LanguageCode& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    }
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](const LanguageCode& code) { return code.is_default(); }),
                codes.end());
    return codes;
}

// Whether every text of messages can stand in a PO file; reports each that
// cannot. Byte 0x04 is a glyph in the DOS code pages but, as U+0004,
// gettext's separator of context and message in its catalogues: its tools
// refuse a msgid or msgstr that holds it.
bool texts_fit_po(const std::vector<SourceMessage8>& messages, const LanguageSource& source, Problems& problems)
{
    bool fit = true;
    for (const SourceMessage8& message : messages) {
        if (message.text.find('\x04') == std::string::npos) continue;
        problems.error(place(source.path, message.line), context_separator_in_text_text(message_id_text(message.id).view()));
        fit = false;
    }
    return fit;
}

// Reads English's source (code) into source and returns its messages, with
// its code page in code_page; reports why when it cannot, a missing source
// included (nothing is exported without English), and returns nothing.
std::optional<std::vector<SourceMessage8>> read_reference_messages(LanguageCode code, const PoOptions& options,
                                                                   LanguageSource& source, const CodePage*& code_page,
                                                                   Problems& problems)
{
    source = read_language_source(code);
    if (source_unusable(source, problems)) return std::nullopt;
    if (source.state == SourceState::missing) {
        problems.error(place(source.path), cannot_open_reference_text(source.error));
        return std::nullopt;
    }
    if (!find_code_page(source, code_page_given_for(options, code), code_page, problems)) return std::nullopt;
    std::optional<std::vector<SourceMessage8>> messages =
        source_messages_in_utf8(source, code_page, code, true, true, problems);
    if (messages && !texts_fit_po(*messages, source, problems)) return std::nullopt;
    return messages;
}

// name in directory, without a second separator when -o ends with one
// ("po/", which a shell's completion gives), so that the paths told are
// the ones to type.
std::string path_in(const std::string& directory, const std::string& name)
{
    const bool ends_with_separator = !directory.empty() && (directory.back() == '/' || directory.back() == '\\');
    return directory + (ends_with_separator ? "" : "/") + name;
}

bool write_whole(const std::string& path, const std::string& bytes, Problems& problems)
{
    int error = 0;
    const ReplaceFailure failure = replace_file(path, bytes, &error);
    if (failure == ReplaceFailure::none) return true;
    problems.error(place(path), cannot_write_text(static_cast<int>(failure), error));
    return false;
}

// Exports one language: brings its existing PO file up to date, or writes
// a new one. Returns false after an error (nothing written for it).
bool export_language(LanguageCode code, const PoOptions& options, const std::vector<PoEntry>& template_po,
                     const Reference& reference, WriteGuard& guard, std::FILE* out, Problems& problems)
{
    const std::string po_path = path_in(options.directory, po_file_name(code));
    const std::size_t errors_before = problems.errors;
    const auto failed = [&] {
        std::fputs(export_failed_line(po_path, problems.errors - errors_before).c_str(), problems.err);
        return false;
    };

    // The PO file as it is: a translator's work, read with every check, so
    // that a file this tool cannot read whole is never written over.
    std::optional<PoFile> existing;
    std::optional<std::vector<const PoEntry*>> existing_by_id = std::vector<const PoEntry*>(65536);
    bool no_po_file = false;
    std::string po_bytes;
    existing = read_po_file(po_path, PoFileUse::exported, problems, &po_bytes, &no_po_file);
    if (!existing && !no_po_file) return failed();
    // A file of white space alone (emptied to be made anew, say) holds
    // nothing to keep: it is written as a new one. One with no message but
    // a header or comments would be read as a file whose translator deleted
    // every entry, and rewritten without its comments: it is refused.
    if (existing && po_without_messages(*existing)) {
        if (po_bytes.find_first_not_of(" \t\r\n") != std::string::npos) {
            problems.error(place(po_path), po_without_messages_export_text());
            return failed();
        }
        existing.reset();
    }
    if (!existing && no_po_file) {
        int listing_error = 0;
        if (const std::optional<std::string> other =
                po_file_in_other_case(options.directory, po_file_name(code), &listing_error)) {
            problems.error(place(po_path), po_in_other_case_text(*other));
            return failed();
        }
        if (listing_error != 0 && listing_error != ENOENT) {
            problems.warning(place(options.directory), cannot_list_po_files_text(listing_error));
        }
    }
    if (existing) {
        const std::optional<LanguageCode> by_header = language_of_header(header_of(*existing));
        if (by_header && *by_header != code) {
            problems.error(place(po_path, header_of(*existing)->translation_line),
                           po_language_differs_text(lower_case_code(*by_header), lower_case_code(code)));
            return failed();
        }
        existing_by_id = entries_by_id(*existing, po_path, problems);
        if (!existing_by_id) return failed();
    }

    LanguageSource source = read_language_source(code);
    if (source_unusable(source, problems)) return failed();
    const CodePage* code_page = nullptr;
    if (!find_code_page(source, code_page_given_for(options, code), code_page, problems)) return failed();
    if (code_page == nullptr && source.state == SourceState::missing && existing) {
        const PoEntry* header = header_of(*existing);
        const std::optional<std::string> recorded =
            header != nullptr && !header->translations.empty()
                ? header_field(header->translations.front(), code_page_header_field)
                : std::nullopt;
        if (recorded && !recorded->empty()) {
            code_page = code_page_named(*recorded);
            if (code_page == nullptr) {
                problems.error(place(po_path, header->translation_line), unknown_recorded_code_page_text(*recorded));
                return failed();
            }
        }
    }
    std::vector<SourceMessage8> messages;
    if (source.state == SourceState::read) {
        std::optional<std::vector<SourceMessage8>> read = source_messages_in_utf8(source, code_page, code, true, true, problems);
        if (!read || !texts_fit_po(*read, source, problems)) return failed();
        messages = std::move(*read);
    }
    std::vector<const SourceMessage8*> source_by_id(65536);
    for (const SourceMessage8& message : messages) source_by_id[message.id] = &message;

    std::optional<MergeBase> base;
    std::vector<MergeBaseGeneration> generations;
    if (existing && !read_base_for(po_path, code, header_of(*existing), base, generations, problems)) return failed();
    // No source file at all is a new language, not one whose translator
    // deleted every message: the PO file's translations stay as they are.
    if (source.state == SourceState::missing) base.reset();

    auto next_base = std::make_unique<MergeBase>();
    PoWritten written;
    written.new_file = !existing;
    written.new_language = source.state == SourceState::missing;
    const LanguageInput input{code,     options, template_po, reference, po_path, source, source_by_id, messages,
                              existing ? &*existing : nullptr, *existing_by_id, base, code_page};
    std::vector<PoEntry> entries = language_entries(input, *next_base, written, problems);
    if (problems.errors != errors_before) return failed();

    // The PO file names the generation of the base it is written with.
    next_base->generation = generation_name(*next_base, reference.order);
    std::string& header_fields = entries.front().translations.front();
    header_fields = with_header_field(without_header_field(header_fields, generation_header_field),
                                      generation_header_field, next_base->generation);
    const std::string bytes = write_po(entries);
    if (existing) {
        // Laid out anew: the file's bytes change beyond the generation it
        // names, which changes whenever an import has merged it.
        std::vector<unsigned char> old_bytes;
        const bool read = read_whole_regular_file(po_path.c_str(), po_file_size_limit, old_bytes) == WholeFileRead::done;
        const std::string_view old(reinterpret_cast<const char*>(old_bytes.data()), old_bytes.size());
        const std::optional<std::string> old_generation = generation_of_po(header_of(*existing));
        if (!read) {
            written.rewritten = true;
        } else if (old != bytes) {
            std::vector<PoEntry> as_before = entries;
            std::string& fields = as_before.front().translations.front();
            fields = old_generation ? with_header_field(fields, generation_header_field, *old_generation)
                                    : without_header_field(fields, generation_header_field);
            written.rewritten = old != write_po(as_before);
        }
    }
    const std::string base_path = merge_base_path(po_path);
    if (!may_replace_all({{po_path, false}, {base_path, false}}, guard, problems)) return failed();
    if (!write_whole(po_path, bytes, problems)) return failed();
    note_replaced(po_path, guard);
    std::fputs(po_written_line(po_path, written, source.path).c_str(), out);
    int error = 0;
    const ReplaceFailure failure = replace_file(
        base_path, merge_base_bytes(*next_base, generations, code, po_path, source.path, reference.order), &error);
    if (failure != ReplaceFailure::none) {
        problems.error(place(base_path), cannot_write_base_text(static_cast<int>(failure), error, po_path));
        return false;
    }
    note_replaced(base_path, guard);
    return true;
}

} // namespace

int run_export(const PoOptions& options, std::FILE* out, std::FILE* err)
{
    Problems problems{err};
    const LanguageCode reference_code = *LanguageCode::from_argument(default_language_code);
    Reference reference;
    const CodePage* reference_code_page = nullptr;
    const std::string template_path = path_in(options.directory, template_name);
    std::optional<std::vector<SourceMessage8>> reference_messages =
        read_reference_messages(reference_code, options, reference.source, reference_code_page, problems);
    if (!reference_messages) {
        std::fputs(export_failed_line(template_path, problems.errors).c_str(), err);
        return 1;
    }
    reference.messages = std::move(*reference_messages);
    for (const SourceMessage8& message : reference.messages) reference.order.push_back(message.id);

    int directory_error = 0;
    if (const DirectoryMade made = make_directory(options.directory, &directory_error); made != DirectoryMade::made) {
        problems.error(place(options.directory), cannot_make_directory_text(made, directory_error));
        return 1;
    }
    const std::vector<PoEntry> template_po = template_entries(reference.messages, reference.source.path);
    // The template is written first: it must not be, through a link, any of
    // the files that the languages' exports read and write after it, nor any
    // other translator's file beside it.
    const std::vector<LanguageCode> codes = languages_to_export(options, problems);
    std::vector<std::string> language_files;
    for (const LanguageCode code : codes) {
        const std::string po_path = path_in(options.directory, po_file_name(code));
        language_files.push_back(po_path);
        language_files.push_back(merge_base_path(po_path));
    }
    add_translation_files_in(options.directory, language_files);
    WriteGuard guard;
    guard.later = language_files;
    if (may_replace_all({{template_path, false}}, guard, problems) &&
        write_whole(template_path, write_po(template_po), problems)) {
        note_replaced(template_path, guard);
        std::fputs(template_written_line(template_path, reference.messages.size(), reference.source.path).c_str(), out);
    }

    bool all_exported = problems.errors == 0;
    for (const LanguageCode code : codes) {
        all_exported = export_language(code, options, template_po, reference, guard, out, problems) && all_exported;
    }
    return all_exported ? 0 : 1;
}
