// kaldrun-po export: the template of EN's messages, and a PO file for each
// other language, made from the sources.
#include "catalogue/language_code.h"
#include "check/printf_format.h"
#include "platform/directory_listing.h"
#include "platform/file_replace.h"
#include "po/po_file.h"
#include "po_tool/language_source.h"
#include "po_tool/po_command.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"
#include "po_tool/source_messages.h"
#include "source/source_files.h"

#include <algorithm>
#include <cstring>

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

// Whether gettext's tools can check text's conversions against a
// translation's: it holds conversions, all of them in the C dialect that
// gettext knows (no far or near pointer sizes), and no '%' that starts none.
bool is_c_format(std::string_view text)
{
    const FormatScan scan = scan_format(text);
    if (scan.conversions.empty() || !scan.bad_percents.empty()) return false;
    return std::none_of(scan.conversions.begin(), scan.conversions.end(), [](const Conversion& conversion) {
        return conversion.length_modifier == 'F' || conversion.length_modifier == 'N' ||
               (conversion.length_modifier == 'L' && argument_of(conversion).argument_class != ArgumentClass::floating);
    });
}

// The template's entries (header first) for EN's messages.
std::vector<PoEntry> template_entries(const std::vector<SourceMessage8>& reference, const std::string& reference_path)
{
    std::vector<PoEntry> entries;
    PoEntry header;
    header.translator_comments = {"TANGLOR's messages in English: the template of their translations.",
                                  "Made by kaldrun-po export from " + reference_path + "; export it again, do not edit it."};
    header.flags = {"fuzzy"};
    header.translations = {template_header_fields};
    entries.push_back(std::move(header));
    for (const SourceMessage8& message : reference) {
        PoEntry entry;
        entry.extracted_comments = message.comments;
        entry.references = {reference_path + ":" + std::to_string(message.line)};
        if (is_c_format(message.text)) entry.flags = {"c-format"};
        entry.context = message_id_text(message.id);
        entry.id = message.text;
        entry.translations = {""};
        entries.push_back(std::move(entry));
    }
    return entries;
}

struct LanguageExport {
    std::vector<PoEntry> entries;
    std::size_t translated = 0;
    std::size_t obsolete = 0;
};

// A language's entries: the template's with its texts as translations, and
// the messages that EN lacks as obsolete entries, so that none is lost.
LanguageExport language_entries(const std::vector<PoEntry>& template_po, const std::vector<SourceMessage8>& messages,
                                LanguageCode code, const std::string& source_path, const CodePage* code_page)
{
    std::vector<const SourceMessage8*> by_id(65536);
    for (const SourceMessage8& message : messages) by_id[message.id] = &message;

    LanguageExport result;
    result.entries = template_po;
    PoEntry& header = result.entries.front();
    header.translator_comments = {std::string("TANGLOR's messages in ") + code.c_str() + ", exported from " +
                                  source_path +
                                  (code_page != nullptr ? " (" + code_page_name(*code_page) + ")." : ".")};
    header.flags.clear();
    header.translations = {language_header_fields(code)};

    std::vector<char> in_reference(65536);
    for (std::size_t index = 1; index < result.entries.size(); ++index) {
        PoEntry& entry = result.entries[index];
        const std::uint16_t id = *parse_message_id_text(*entry.context);
        in_reference[id] = true;
        if (by_id[id] != nullptr) {
            entry.translations = {by_id[id]->text};
            ++result.translated;
        }
    }
    for (const SourceMessage8& message : messages) {
        if (in_reference[message.id]) continue;
        PoEntry entry;
        entry.obsolete = true;
        entry.context = message_id_text(message.id);
        entry.id = message.text;
        entry.translations = {message.text};
        result.entries.push_back(std::move(entry));
        ++result.obsolete;
    }
    return result;
}

// The languages to export: those given, or every source found in NLS, in
// byte order; EN never (the template is its export).
std::vector<LanguageCode> languages_to_export(const PoOptions& options)
{
    std::vector<LanguageCode> codes = options.codes;
    if (codes.empty()) {
        const std::optional<std::vector<std::string>> listing = list_directory("NLS");
        if (listing) {
            for (const std::string& name : *listing) {
                const std::optional<LanguageCode> code = code_of_source_name(name);
                if (!code || std::find(codes.begin(), codes.end(), *code) != codes.end()) continue;
                if (code->byte(0) < 'A' || code->byte(0) > 'Z' || code->byte(1) < 'A' || code->byte(1) > 'Z') continue;
                codes.push_back(*code);
            }
        }
        std::sort(codes.begin(), codes.end(),
                  [](const LanguageCode& a, const LanguageCode& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    }
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](const LanguageCode& code) { return code.is_default(); }),
                codes.end());
    return codes;
}

// Reads a source and its messages; reports why when it cannot.
std::optional<std::vector<SourceMessage8>> read_messages(LanguageCode code, const PoOptions& options, bool is_reference,
                                                         LanguageSource& source, const CodePage*& code_page,
                                                         Problems& problems)
{
    source = read_language_source(code);
    if (source.state == SourceState::missing) {
        problems.error(place(source.path), is_reference ? cannot_open_reference_text() : cannot_open_source_text());
        return std::nullopt;
    }
    if (source.state == SourceState::unreadable) {
        problems.error(place(source.path), cannot_read_text());
        return std::nullopt;
    }
    if (!find_code_page(source, code_page_given_for(options, code), code_page, problems)) return std::nullopt;
    return source_messages_in_utf8(source, code_page, code, is_reference, true, problems);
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
    const ReplaceFailure failure = replace_file(path, bytes);
    if (failure == ReplaceFailure::none) return true;
    problems.error(place(path), cannot_write_text(static_cast<int>(failure)));
    return false;
}

} // namespace

int run_export(const PoOptions& options, std::FILE* out, std::FILE* err)
{
    Problems problems{err};
    const LanguageCode reference_code = *LanguageCode::from_argument(default_language_code);
    LanguageSource reference_source;
    const CodePage* reference_code_page = nullptr;
    const std::string template_path = path_in(options.directory, template_name);
    const std::optional<std::vector<SourceMessage8>> reference =
        read_messages(reference_code, options, true, reference_source, reference_code_page, problems);
    if (!reference) {
        std::fputs(export_failed_line(template_path, problems.errors).c_str(), err);
        return 1;
    }

    if (!make_directory(options.directory)) {
        problems.error(place(options.directory), cannot_make_directory_text(path_exists(options.directory)));
        return 1;
    }
    const std::vector<PoEntry> template_po = template_entries(*reference, reference_source.path);
    if (write_whole(template_path, write_po(template_po), problems)) {
        std::fputs(template_written_line(template_path, reference->size(), reference_source.path).c_str(), out);
    }

    for (const LanguageCode code : languages_to_export(options)) {
        const std::string po_path = path_in(options.directory, po_file_name(code));
        if (!options.force && path_exists(po_path)) {
            problems.note(place(po_path), existing_po_left_alone_text(po_path, template_path));
            continue;
        }
        LanguageSource source;
        const CodePage* code_page = nullptr;
        const std::size_t errors_before = problems.errors;
        const std::optional<std::vector<SourceMessage8>> messages =
            read_messages(code, options, false, source, code_page, problems);
        if (!messages) {
            std::fputs(export_failed_line(po_path, problems.errors - errors_before).c_str(), err);
            continue;
        }
        const LanguageExport exported = language_entries(template_po, *messages, code, source.path, code_page);
        if (write_whole(po_path, write_po(exported.entries), problems)) {
            std::fputs(po_written_line(po_path, exported.translated, reference->size(), exported.obsolete, source.path)
                           .c_str(),
                       out);
        }
    }
    return problems.errors == 0 ? 0 : 1;
}
