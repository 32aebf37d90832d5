// kaldrun-po import: a language source written from a PO file, in EN's
// layout, with the translations of the current English that the PO file
// holds. Every message is merged three ways with the source's own text, so
// that an edit made in the source since the PO file was exported is kept,
// and one made on both sides is reported, never silently undone.
#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_text.h"
#include "check/id_ranges.h"
#include "codepage/utf8.h"
#include "platform/file_replace.h"
#include "po/po_reader.h"
#include "po/po_writer.h"
#include "po_tool/import_check.h"
#include "po_tool/language_source.h"
#include "po_tool/merge_base.h"
#include "po_tool/po_command.h"
#include "po_tool/po_merge.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"
#include "po_tool/source_layout.h"
#include "po_tool/source_messages.h"
#include "po_tool/write_guard.h"
#include "source/source_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

struct English {
    LanguageSource source;
    const CodePage* code_page = nullptr;
    std::vector<SourceMessage8> messages;
    std::vector<const SourceMessage8*> by_id = std::vector<const SourceMessage8*>(65536);
    std::vector<std::uint16_t> order;  // EN's identifiers, in EN's order
    // EN's messages as kaldrun-check compares a translation with them.
    Reference for_checks;
};

// What an import writes and leaves out, message by message.
struct Translations {
    // The texts to write, in the new source's code page.
    std::vector<std::optional<std::string>> by_id = std::vector<std::optional<std::string>>(65536);
    // The line each of those texts was written on, for the findings of
    // kaldrun-check's checks to name.
    std::vector<TextOrigin> origin_by_id = std::vector<TextOrigin>(65536);
    std::size_t from_po = 0;  // texts written from the PO file
    std::size_t kept = 0;     // the source's own texts, kept
    std::vector<std::uint16_t> untranslated;
    std::vector<std::uint16_t> fuzzy;
    std::vector<std::uint16_t> stale;
    std::vector<std::uint16_t> kept_from_source;
    std::vector<std::uint16_t> dropped;  // translations of the source that the PO file leaves out
    // Translations refused for characters the code page lacks, without them:
    // never written, but checked with the rest, so that one run lists all.
    std::vector<std::pair<std::uint16_t, std::string>> checked_only;
    std::size_t not_in_reference = 0;
};

// Converts and checks one entry's translation; reports its errors, and
// with --transliterate the characters it wrote as substitutes. A
// translation refused only for characters the code page lacks leaves its
// bytes with a '?' for each of those in checked_anyway, for kaldrun-check's
// checks to judge in the same run.
std::optional<std::string> converted_translation(std::string_view translation, const std::string& id,
                                                 const CodePage* code_page, const std::string& where,
                                                 const LanguageSource& target, LanguageCode code, bool transliterate,
                                                 bool& no_code_page_told, std::string& checked_anyway,
                                                 Problems& problems)
{
    for (const char c : translation) {
        if (c == '\n' || c == '\r' || c == '\0' || c == '\x04') {
            problems.error(where, forbidden_character_text(id, c));
            return std::nullopt;
        }
    }
    std::string bytes;
    const SourceConversion conversion = utf8_to_source_bytes(translation, code_page, transliterate, bytes);
    if (!conversion.missing.empty()) {
        if (code_page != nullptr) {
            problems.error(where, not_in_code_page_text(id, conversion.missing, code_page, transliterate));
        } else if (!no_code_page_told) {
            problems.error(where, needs_code_page_text(id, conversion.missing, target.path, code.c_str()));
            no_code_page_told = true;
        }
        // Told once for the file: the same mend serves every message, and
        // the summary counts the errors shown.
        // A '?' in place of each such character, which is no conversion nor
        // any byte of one, so that the rest reads as the translator wrote it.
        std::string with_placeholders;
        utf8_to_source_bytes(translation, code_page, transliterate, with_placeholders, '?');
        while (!with_placeholders.empty() && with_placeholders.back() == ' ') with_placeholders.pop_back();
        if (!with_placeholders.empty() && with_placeholders.size() <= max_text_length) {
            checked_anyway = std::move(with_placeholders);
        }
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
    if (!conversion.substituted.empty()) {
        problems.warning(where, transliterated_text(id, conversion.substituted, code_page));
    }
    return bytes;
}

// The new source's bytes: the old source's header, then EN's layout with
// the translations, each line ended as the old source's lines are.
std::string new_source_bytes(const LanguageSource& target, LanguageCode target_code, const CodePage* old_code_page,
                             const CodePage* code_page, const English& reference, const Translations& translations,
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

// The old source's entries that EN does not have, in the source's order:
// EN's layout has no place for them, so the new source leaves them out.
std::vector<std::uint16_t> only_in_source(const LanguageSource& target, const English& reference)
{
    std::vector<std::uint16_t> only_here;
    std::vector<char> seen(65536);
    for (const LanguageLine& line : target.lines) {
        if (line.kind != LineKind::entry || seen[line.message_id]) continue;
        seen[line.message_id] = 1;
        if (reference.by_id[line.message_id] == nullptr) only_here.push_back(line.message_id);
    }
    return only_here;
}

// The old source's entries that give an identifier again: the new source
// holds each message once, the first, so that such a line is dropped, and
// its text with it. An error, or with force a warning, names each.
void report_repeated_lines(const LanguageSource& target, bool force, Problems& problems)
{
    std::vector<std::uint64_t> first_line(65536);
    for (const LanguageLine& line : target.lines) {
        if (line.kind != LineKind::entry) continue;
        std::uint64_t& first = first_line[line.message_id];
        if (first == 0) {
            first = line.number;
            continue;
        }
        const std::string id(message_id_text(line.message_id).view());
        if (force) problems.warning(place(target.path, line.number), repeated_dropped_text(id, first));
        else problems.error(place(target.path, line.number), repeated_would_drop_text(id, first));
    }
}

// The identifiers as a list, in the order given.
std::string id_list(const std::vector<std::uint16_t>& ids)
{
    std::string list;
    for (const std::uint16_t id : ids) {
        if (!list.empty()) list += ", ";
        list += message_id_text(id).view();
    }
    return list;
}

// Everything one import needs to know about its language.
struct ImportInput {
    const std::string& po_path;
    const PoOptions& options;
    const English& reference;
    LanguageCode code;
    const LanguageSource& target;
    const std::vector<const SourceMessage8*>& source_by_id;  // the old source's texts, in UTF-8
    const std::vector<const PoEntry*>& entries;               // the PO file's, by identifier
    const std::optional<MergeBase>& base;
    const CodePage* code_page;  // of the new source
};

// Converts a text the source keeps (UTF-8) into the new source's code page,
// with --transliterate's substitutes as a translation takes them.
std::optional<std::string> kept_source_bytes(const SourceMessage8& message, const ImportInput& input,
                                             Problems& problems)
{
    std::string bytes;
    const SourceConversion conversion =
        utf8_to_source_bytes(message.text, input.code_page, input.options.transliterate, bytes);
    const std::string where = place(input.target.path, message.line);
    if (!conversion.missing.empty()) {
        problems.error(where, not_in_code_page_text(message_id_text(message.id).view(), conversion.missing, input.code_page,
                                                    input.options.transliterate));
        return std::nullopt;
    }
    if (!conversion.substituted.empty()) {
        problems.warning(where, transliterated_text(message_id_text(message.id).view(), conversion.substituted,
                                                    input.code_page));
    }
    return bytes;
}

// Decides every message of EN: the PO file's text, the source's, or none.
// Reports conflicts and conversion errors; fills next_base with what the two
// sides hold once the new source is written.
Translations merged_translations(const ImportInput& input, MergeBase& next_base, Problems& problems)
{
    Translations result;
    bool no_code_page_told = false;
    std::vector<std::uint16_t> conflicts;
    for (const std::uint16_t id : input.reference.order) {
        const SourceMessage8* english = input.reference.by_id[id];
        const SourceMessage8* old = input.source_by_id[id];
        const std::optional<std::string> source = old != nullptr ? std::optional<std::string>(old->text) : std::nullopt;
        const PoEntry* entry = input.entries[id];
        const PoTranslation po = translation_of(entry);
        const std::optional<MergeBaseEntry> base = base_entry(input.base, id);
        MergeBaseEntry& next = next_base.by_id[id];
        next = base.value_or(MergeBaseEntry{});
        const std::string id_text(message_id_text(id).view());

        const auto keep_source = [&] {
            if (old == nullptr) return;
            result.by_id[id] = kept_source_bytes(*old, input, problems);
            result.origin_by_id[id] = {&input.target.path, old->line};
            ++result.kept;
        };

        // A translation of an older English text: export has not brought the
        // PO file up to date. Its text is not for this English, and it is
        // no reason to drop the source's: the source keeps what it has.
        if (entry != nullptr && !po.text.empty() && entry->id != english->text) {
            problems.warning(place(input.po_path, entry->id_line), stale_text(id_text, input.target.path, input.code.c_str()));
            result.stale.push_back(id);
            keep_source();
            continue;
        }

        MergeOutcome outcome = merge_message(source, po, base);
        if (outcome == MergeOutcome::conflict) {
            if (input.options.force) {
                outcome = MergeOutcome::take_po;
                problems.warning(place(input.po_path, entry != nullptr ? entry->translation_line : 0),
                                 conflict_settled_text(id_text, input.po_path, input.target.path, source.value_or("")));
            } else if (input.options.keep_source) {
                outcome = MergeOutcome::keep_source;
                problems.warning(place(input.target.path, old != nullptr ? old->line : 0),
                                 conflict_settled_text(id_text, input.target.path, input.po_path, po.text));
            } else {
                problems.error(place(input.po_path, entry != nullptr ? entry->translation_line : 0),
                               conflict_text(id_text, input.target.path, source, input.po_path, po.text, po.fuzzy,
                                             input.base.has_value()));
                conflicts.push_back(id);
                continue;
            }
        }
        next.po = po_text_digest(po.text, po.fuzzy);
        next.po_fuzzy = po.fuzzy && !po.text.empty();
        if (outcome == MergeOutcome::keep_source) {
            // The source keeps its text; the next export carries the edit into
            // the PO file, so its base stays as it was.
            result.kept_from_source.push_back(id);
            keep_source();
            continue;
        }
        // agreed, take_po, or unchanged (the two differ as export left them: a
        // translation it marked fuzzy for a changed English): the source
        // takes the PO file's translation, or leaves the message out as the
        // PO file does.
        if (po.usable()) {
            std::string checked_anyway;
            std::optional<std::string> bytes =
                converted_translation(po.text, id_text, input.code_page, place(input.po_path, entry->translation_line),
                                      input.target, input.code, input.options.transliterate, no_code_page_told,
                                      checked_anyway, problems);
            if (bytes) {
                // The source's text is what the next run reads back from it:
                // the translation less its trailing spaces, composed, and
                // with the substitutes --transliterate wrote. Recorded so, the
                // difference is no edit of the source's.
                std::string written;
                source_bytes_to_utf8(*bytes, input.code_page, written);
                next.source = source_text_digest(written);
                result.by_id[id] = std::move(bytes);
                result.origin_by_id[id] = {&input.po_path, entry->translation_line};
                ++result.from_po;
            } else if (!checked_anyway.empty()) {
                result.checked_only.emplace_back(id, std::move(checked_anyway));
                result.origin_by_id[id] = {&input.po_path, entry->translation_line};
            }
            continue;
        }
        next.source = 0;
        if (!po.text.empty()) {
            result.fuzzy.push_back(id);
        } else {
            result.untranslated.push_back(id);
            if (source) result.dropped.push_back(id);
        }
    }
    if (!conflicts.empty()) {
        problems.note(place(input.po_path), conflicts_settle_text(conflicts.size(), input.target.path, input.po_path,
                                                                  input.code.c_str(), input.base.has_value()));
    }
    return result;
}

// Imports one PO file. Returns false after an error (nothing written).
bool import_one(const std::string& po_path, const PoOptions& options, const English& reference,
                std::map<std::string, std::string>& imported, WriteGuard& guard, std::FILE* out,
                Problems& problems)
{
    const std::size_t errors_before = problems.errors;
    const auto failed = [&] {
        std::fputs(import_failed_line(po_path, problems.errors - errors_before).c_str(), problems.err);
        return false;
    };
    std::string po_bytes;
    const std::optional<PoFile> po = read_po_file(po_path, PoFileUse::imported, problems, &po_bytes);
    if (!po) return failed();
    const PoEntry* header = header_of(*po);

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

    const std::optional<std::vector<const PoEntry*>> entries = entries_by_id(*po, po_path, problems);
    if (!entries) return failed();
    // An empty file, or a header alone: whatever it is, it is no translation,
    // and a source made of it would hold nothing (or, for a source that
    // exists, lose everything it has).
    if (po_without_messages(*po)) {
        problems.warning(place(po_path), po_without_messages_text());
        return true;
    }

    const LanguageSource target = read_language_source(*code);
    if (source_unusable(target, problems)) return failed();
    // A code page given on the command line counts over the old source's
    // declaration, even one that names no known code page: the new source
    // declares the given one instead. A new language takes the one its PO
    // file records.
    const CodePage* given = code_page_given_for(options, *code);
    const CodePage* old_code_page = target.declaration_line != 0 ? code_page_named(target.declared_name) : nullptr;
    if (given == nullptr && !find_code_page(target, nullptr, old_code_page, problems)) return failed();
    const CodePage* code_page = given != nullptr ? given : old_code_page;
    if (code_page == nullptr && target.declaration_line == 0 && header != nullptr && !header->translations.empty()) {
        const std::optional<std::string> recorded = header_field(header->translations.front(), code_page_header_field);
        if (recorded && !recorded->empty()) {
            code_page = code_page_named(*recorded);
            if (code_page == nullptr) {
                problems.error(place(po_path, header->translation_line), unknown_recorded_code_page_text(*recorded));
                return failed();
            }
        }
    }

    // The old source's texts, read in its own code page (or, when it
    // declares none, the one given or recorded in the PO file).
    std::optional<std::vector<SourceMessage8>> old_messages;
    if (target.state == SourceState::read) {
        old_messages = source_messages_in_utf8(target, old_code_page != nullptr ? old_code_page : code_page, *code, false,
                                               false, problems);
        if (!old_messages) return failed();
    }
    std::vector<const SourceMessage8*> source_by_id(65536);
    if (old_messages) {
        for (const SourceMessage8& message : *old_messages) source_by_id[message.id] = &message;
    }

    std::optional<MergeBase> base;
    std::vector<MergeBaseGeneration> generations;
    if (!read_base_for(po_path, *code, header, base, generations, problems)) return failed();
    // No source file at all is a new language, not one whose translator
    // deleted every message: the record of what a source held once has no
    // say over the PO file's texts.
    if (target.state == SourceState::missing) base.reset();

    std::size_t not_in_reference = 0;
    for (const PoEntry& entry : po->entries) {
        if (entry.obsolete || entry.is_header() || !entry.context) continue;
        const std::uint16_t id = *parse_message_id_text(*entry.context);
        if (reference.by_id[id] != nullptr) continue;
        problems.warning(place(po_path, entry.context_line), not_in_reference_text(message_id_text(id).view()));
        ++not_in_reference;
    }

    auto next_base = std::make_unique<MergeBase>();
    const ImportInput input{po_path, options, reference, *code, target, source_by_id, *entries, base, code_page};
    Translations translations = merged_translations(input, *next_base, problems);
    translations.not_in_reference = not_in_reference;

    // Never written with them: a text refused for its characters is an
    // error already, and this is the source kaldrun-check would judge once
    // the translator has mended those characters.
    for (auto& [id, text] : translations.checked_only) translations.by_id[id] = std::move(text);
    const std::string source_bytes =
        new_source_bytes(target, *code, old_code_page, code_page, reference, translations, problems);
    // What kaldrun-check would say of the new source, said now: a source it
    // would refuse is not written. The texts left out above for their own
    // errors are not in it; every other problem is listed in this one run.
    check_new_source(source_bytes, target.path, code->c_str(), code_page, reference.for_checks, translations.origin_by_id,
                     problems);
    // Nothing the source holds is dropped unless --force says so: neither a
    // translation that the PO file leaves out nor a message English no
    // longer has (its translation is the translator's work all the same).
    if (!translations.dropped.empty()) {
        const std::string ids = id_ranges(translations.dropped, reference.order);
        if (options.force) {
            problems.warning(place(target.path), dropped_translations_forced_text(translations.dropped.size(), ids));
        } else {
            problems.error(place(po_path),
                           dropped_translations_text(translations.dropped.size(), ids, target.path, code->c_str(),
                                                     base.has_value()));
        }
    }
    report_repeated_lines(target, options.force, problems);
    const std::vector<std::uint16_t> only_here = only_in_source(target, reference);
    if (!only_here.empty()) {
        if (options.force) {
            problems.warning(place(target.path), dropped_not_in_reference_text(only_here.size(), id_list(only_here)));
        } else {
            problems.error(place(target.path), only_in_source_text(only_here.size(), id_list(only_here)));
        }
    }
    // A text checked without the characters it lacks is never written.
    if (problems.errors != errors_before || !translations.checked_only.empty()) return failed();
    // Every file this import writes, checked before the first is written.
    const std::string base_path = merge_base_path(po_path);
    if (!may_replace_all({{target.path, true}, {base_path, false}, {po_path, false}}, guard, problems)) return failed();
    int error = 0;
    const ReplaceFailure failure = replace_file(target.path, source_bytes, &error);
    if (failure != ReplaceFailure::none) {
        problems.error(place(target.path), cannot_write_text(static_cast<int>(failure), error));
        return failed();
    }
    note_replaced(target.path, guard);
    const auto left_out = [&](const std::vector<std::uint16_t>& ids) {
        return LeftOut{ids.size(), id_ranges(ids, reference.order)};
    };
    std::fputs(source_written_line(target.path, translations.from_po, translations.kept, po_path, left_out(translations.untranslated),
                                   left_out(translations.fuzzy), left_out(translations.stale),
                                   translations.not_in_reference)
                   .c_str(),
               out);
    if (!translations.kept_from_source.empty()) {
        problems.note(place(target.path),
                      kept_from_source_text(id_ranges(translations.kept_from_source, reference.order), po_path,
                                            code->c_str()));
    }
    // What the two hold now is a generation of its own: the one the PO file
    // was made from stays as it was, for any other copy of it still out
    // with a translator. The PO file is changed in its X-Kaldrun-Base field
    // alone, to name the new one, every other byte as the translator left it.
    next_base->generation = generation_name(*next_base, reference.order);
    const ReplaceFailure base_failure = replace_file(
        base_path, merge_base_bytes(*next_base, generations, *code, po_path, target.path, reference.order), &error);
    if (base_failure != ReplaceFailure::none) {
        problems.error(place(base_path), cannot_write_base_text(static_cast<int>(base_failure), error, target.path));
        return false;
    }
    note_replaced(base_path, guard);
    const std::optional<std::string> named = generation_of_po(header);
    const std::size_t fields =
        header == nullptr || header->translations.empty()
            ? 0
            : count_header_fields(header->translations.front(), generation_header_field);
    if (fields == 1 && named && *named == next_base->generation) return true;
    if (header == nullptr) {
        // No header to name it in: the next run of this file has no record.
        problems.warning(place(po_path), po_without_header_text());
        return true;
    }
    std::optional<std::string> renamed;
    if (fields == 1 && named) renamed = with_generation_replaced(po_bytes, *named, next_base->generation);
    if (!renamed) {
        // The field is missing, given twice, or written in a form that cannot
        // be changed in place: the file is written anew, as export writes
        // it, with the one field. Its entries read back the same.
        std::vector<PoEntry> entries = po->entries;
        for (PoEntry& entry : entries) {
            if (!entry.is_header() || entry.translations.empty()) continue;
            entry.translations.front() = with_header_field(
                without_header_field(entry.translations.front(), generation_header_field), generation_header_field,
                next_base->generation);
            break;
        }
        renamed = write_po(entries);
        problems.note(place(po_path), po_laid_out_anew_text());
    }
    const ReplaceFailure po_failure = replace_file(po_path, *renamed, &error);
    if (po_failure != ReplaceFailure::none) {
        problems.error(place(po_path), cannot_write_generation_text(static_cast<int>(po_failure), error));
        return false;
    }
    note_replaced(po_path, guard);
    return true;
}

} // namespace

int run_import(const PoOptions& options, std::FILE* out, std::FILE* err)
{
    Problems problems{err};
    const LanguageCode reference_code = *LanguageCode::from_argument(default_language_code);
    auto reference = std::make_unique<English>();
    // Without English nothing is imported: each PO file given ends, as any
    // other failed import does, with its line and English's errors.
    const auto none_imported = [&] {
        for (const std::string& po_path : options.po_files) {
            std::fputs(import_failed_line(po_path, problems.errors).c_str(), err);
        }
        return 1;
    };
    reference->source = read_language_source(reference_code);
    if (source_unusable(reference->source, problems)) return none_imported();
    if (reference->source.state == SourceState::missing) {
        problems.error(place(reference->source.path), cannot_open_reference_text(reference->source.error));
        return none_imported();
    }
    if (!find_code_page(reference->source, code_page_given_for(options, reference_code), reference->code_page,
                        problems)) {
        return none_imported();
    }
    // With its comments, which go into sources that lack their own: each must
    // be readable in English's code page, as export requires too, or it
    // would be copied as bytes that mean something else in the new source's.
    std::optional<std::vector<SourceMessage8>> messages = source_messages_in_utf8(
        reference->source, reference->code_page, reference_code, true, false, problems);
    if (!messages) return none_imported();
    reference->messages = std::move(*messages);
    for (const SourceMessage8& message : reference->messages) {
        reference->by_id[message.id] = &message;
        reference->order.push_back(message.id);
    }
    std::vector<CheckedMessage> english_messages;
    for (const LanguageLine& line : reference->source.lines) {
        if (line.kind == LineKind::entry) english_messages.push_back({line.message_id, line.text, line.number});
    }
    reference->for_checks = english_reference_for_checks(reference->source.path, english_messages);

    std::map<std::string, std::string> imported;
    // The PO files given, and their merge bases, are read and written in
    // turn: no import before theirs may write through a link onto them, nor
    // onto the other translators' files beside them.
    WriteGuard guard;
    for (const std::string& po_path : options.po_files) {
        guard.later.push_back(po_path);
        guard.later.push_back(merge_base_path(po_path));
    }
    for (const std::string& po_path : options.po_files) {
        const std::size_t separator = po_path.find_last_of("/\\");
        add_translation_files_in(separator == std::string::npos ? "." : po_path.substr(0, separator + 1), guard.later);
    }
    bool all_imported = true;
    for (const std::string& po_path : options.po_files) {
        all_imported = import_one(po_path, options, *reference, imported, guard, out, problems) && all_imported;
    }
    return all_imported ? 0 : 1;
}
