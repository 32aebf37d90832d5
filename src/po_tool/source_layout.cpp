#include "po_tool/source_layout.h"

#include "source/source_reader.h"

#include <algorithm>
#include <iterator>

namespace {

// A comment line of a source. Built by appending: g++ 12 warns wrongly
// (-Wrestrict) about a short literal concatenated with a string.
std::string comment_line(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 1);
    line.push_back('#');
    line.append(text);
    return line;
}

// Reports a comment line that would lose a character in the new source's
// code page: a credit or note turned into '?' is data lost.
void report_lost_comment_byte(const std::string& path, const LanguageLine& line, const CodePage* from,
                              const CodePage* to, LanguageCode code, Problems& problems)
{
    const std::optional<std::size_t> lost = first_lost_comment_byte(line.text, from, to);
    if (!lost) return;
    const auto byte = static_cast<unsigned char>(line.text[*lost]);
    problems.error(place(path, line.number),
                   comment_byte_lost_text(byte, character_of_byte(*from, byte), code_page_name(*from),
                                          code_page_name(*to), code.c_str()));
}

} // namespace

std::vector<std::string> translation_source_lines(const LanguageSource& old_translation, LanguageCode code,
                                                  const CodePage* old_code_page, const CodePage* code_page,
                                                  const LanguageSource& reference,
                                                  const CodePage* reference_code_page,
                                                  const std::vector<std::optional<std::string>>& texts,
                                                  Problems& problems)
{
    std::vector<std::string> lines;
    bool declared = false;
    if (old_translation.state == SourceState::read) {
        const std::size_t first_entry = first_entry_index(old_translation);
        for (std::size_t index = 0; index < first_entry; ++index) {
            const LanguageLine& line = old_translation.lines[index];
            if (line.kind == LineKind::empty) {
                lines.emplace_back();
            } else if (line.kind == LineKind::comment) {
                if (line.number == old_translation.declaration_line && code_page != nullptr) {
                    lines.push_back(comment_line(charset_declaration_text(*code_page)));
                    declared = true;
                } else {
                    report_lost_comment_byte(old_translation.path, line, old_code_page, code_page, code, problems);
                    lines.push_back(comment_line(converted_comment(line.text, old_code_page, code_page)));
                }
            } else {
                // A credit written without its '#' would be lost: the source
                // is mended first, as export asks too.
                problems.error(place(old_translation.path, line.number), line.kind == LineKind::too_long
                                                                             ? too_long_source_line_text()
                                                                             : malformed_source_line_text());
            }
        }
    }
    if (!declared && code_page != nullptr) lines.insert(lines.begin(), comment_line(charset_declaration_text(*code_page)));

    const std::size_t first_entry = first_entry_index(reference);
    std::vector<char> written(65536);
    std::vector<std::string> layout;
    std::optional<std::size_t> first_message;  // its index in layout
    for (std::size_t index = first_entry; index < reference.lines.size(); ++index) {
        const LanguageLine& line = reference.lines[index];
        std::string name;
        if (line.kind == LineKind::empty) {
            layout.emplace_back();
        } else if (line.kind == LineKind::comment && !is_charset_declaration(line.text, name)) {
            report_lost_comment_byte(reference.path, line, reference_code_page, code_page, code, problems);
            layout.push_back(comment_line(converted_comment(line.text, reference_code_page, code_page)));
        } else if (line.kind == LineKind::entry && !written[line.message_id] && texts[line.message_id]) {
            written[line.message_id] = true;
            if (!first_message) first_message = layout.size();
            layout.push_back(message_id_text(line.message_id) + ":" + *texts[line.message_id]);
        }
    }
    // EN's comment and empty lines before the first message written stand
    // before the source's first message: an earlier import that wrote them
    // left them in the old source's header. Written once more, they
    // would pile up with every import.
    const std::size_t lead = first_message.value_or(layout.size());
    if (lead > 0 && lines.size() >= lead &&
        std::equal(layout.begin(), layout.begin() + static_cast<std::ptrdiff_t>(lead),
                   lines.end() - static_cast<std::ptrdiff_t>(lead))) {
        layout.erase(layout.begin(), layout.begin() + static_cast<std::ptrdiff_t>(lead));
    }
    lines.insert(lines.end(), std::make_move_iterator(layout.begin()), std::make_move_iterator(layout.end()));
    return lines;
}
