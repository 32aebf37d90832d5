#include "po_tool/source_layout.h"

#include "catalogue/catalogue_text.h"
#include "source/source_reader.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

constexpr std::size_t none = ~std::size_t{0};

// The most cells of the table that splits one gap over its slots: a table
// of a byte a cell, 4 MiB. A larger gap (thousands of comment lines over
// thousands of messages) goes whole to one slot instead.
constexpr std::size_t max_split_cells = std::size_t{1} << 22;

using LineIndices = std::vector<std::size_t>;  // into a source's lines

struct MessageGap {
    std::uint16_t id = 0;
    LineIndices gap;  // the lines before the message's first entry
};

struct SourceLayout {
    std::size_t header_end = 0;        // the lines before it are the header
    std::vector<MessageGap> messages;  // in the source's order
    LineIndices trailing;
};

// Cuts a source into its header, the gap before each identifier's first
// entry and the trailing gap (the header file says where each begins).
// Repeated entries belong to no gap. With drop_charset_comments, "#
// charset:" comments are left out of the gaps: English's declaration is
// never copied. A source without entries is header alone.
SourceLayout layout_of(const LanguageSource& source, bool drop_charset_comments)
{
    SourceLayout layout;
    const std::vector<LanguageLine>& lines = source.lines;
    std::size_t start = first_entry_index(source);
    if (start == lines.size()) {
        layout.header_end = start;
        return layout;
    }
    // The first message's gap is the comments directly above it: what
    // stands above an empty line is the file's own header, not a heading.
    while (start > 0 && lines[start - 1].kind == LineKind::comment &&
           lines[start - 1].number != source.declaration_line) {
        --start;
    }
    layout.header_end = start;
    std::vector<char> seen(65536);
    LineIndices gap;
    for (std::size_t index = start; index < lines.size(); ++index) {
        const LanguageLine& line = lines[index];
        std::string name;
        if (line.kind == LineKind::entry) {
            if (seen[line.message_id]) continue;
            seen[line.message_id] = 1;
            layout.messages.push_back({line.message_id, std::move(gap)});
            gap.clear();
        } else if (!(drop_charset_comments && line.kind == LineKind::comment &&
                     is_charset_declaration(line.text, name))) {
            gap.push_back(index);
        }
    }
    layout.trailing = std::move(gap);
    return layout;
}

// Of messages at these English slots (none: English lacks the message), the
// ones that keep English's order: a longest run of rising slots. The rest
// stand out of place, and the longest run keeps the most gaps where they are.
std::vector<char> in_english_order(const std::vector<std::size_t>& slots)
{
    std::vector<std::size_t> ends;  // ends[k]: the message that ends the lowest rising run of k + 1
    std::vector<std::size_t> before(slots.size(), none);
    for (std::size_t index = 0; index < slots.size(); ++index) {
        if (slots[index] == none) continue;
        const auto at = std::lower_bound(ends.begin(), ends.end(), slots[index],
                                         [&](std::size_t end, std::size_t slot) { return slots[end] < slot; });
        if (at != ends.begin()) before[index] = *(at - 1);
        if (at == ends.end()) ends.push_back(index);
        else *at = index;
    }
    std::vector<char> kept(slots.size());
    for (std::size_t index = ends.empty() ? none : ends.back(); index != none; index = before[index]) kept[index] = 1;
    return kept;
}

// How well a split of a gap fits English's gaps, compared in this order:
// lines added to or missing from English's pattern of empty and comment
// lines, paragraphs cut, and the ranks of the slots the lines went to.
struct Fit {
    std::uint64_t edits = 0;
    std::uint64_t cut_paragraphs = 0;
    std::uint64_t rank = 0;
};

bool better(const Fit& a, const Fit& b)
{
    return std::tie(a.edits, a.cut_paragraphs, a.rank) < std::tie(b.edits, b.cut_paragraphs, b.rank);
}

constexpr Fit unreachable{~std::uint64_t{0}, 0, 0};

// One step of English's side of a split: the start of a slot, or a line of
// its gap.
struct Token {
    std::size_t slot = 0;
    int kind = 0;  // -1: the slot's start; 0: an empty line; 1: a comment
};

enum Step : unsigned char { from_start, next_token, matched, added };

// Splits gap (lines of old) over the slots first to last: sets pieces[slot]
// for each, in order, so that every line lands in exactly one. english
// holds English's gap of every slot, in reference. A table over the gap's
// lines and English's lines finds the split that fits best (see Fit).
void split_gap(const LineIndices& gap, const LanguageSource& old, std::size_t first, std::size_t last,
               const std::vector<LineIndices>& english, const LanguageSource& reference,
               std::vector<std::optional<LineIndices>>& pieces)
{
    for (std::size_t slot = first; slot <= last; ++slot) pieces[slot].emplace();
    if (first == last) {
        *pieces[last] = gap;
        return;
    }
    // A line goes preferably to a slot whose English gap holds a comment,
    // the last of them first (a heading above a message is that section's;
    // the sections before it have none in this translation), then to the
    // message after the gap, then to the slots before it, last first.
    std::vector<std::uint64_t> rank(last + 1);
    std::uint64_t next_rank = 0;
    for (const bool with_comment : {true, false}) {
        for (std::size_t slot = last + 1; slot-- > first;) {
            const bool has_comment = std::any_of(english[slot].begin(), english[slot].end(), [&](std::size_t index) {
                return reference.lines[index].kind == LineKind::comment;
            });
            if (has_comment == with_comment) rank[slot] = next_rank++;
        }
    }
    std::vector<int> kinds;
    for (const std::size_t index : gap) kinds.push_back(old.lines[index].kind == LineKind::empty ? 0 : 1);
    std::vector<Token> tokens;
    for (std::size_t slot = first; slot <= last; ++slot) {
        tokens.push_back({slot, -1});
        for (const std::size_t index : english[slot]) {
            tokens.push_back({slot, reference.lines[index].kind == LineKind::empty ? 0 : 1});
        }
    }
    const std::size_t width = tokens.size() + 1;
    if (gap.size() + 1 > max_split_cells / width) {
        const auto slot = static_cast<std::size_t>(std::min_element(rank.begin() + first, rank.end()) - rank.begin());
        *pieces[slot] = gap;
        return;
    }
    // A slot may start between a comment and an empty line without cutting
    // a paragraph (a heading is an empty line, then comments).
    const auto cuts_paragraph = [&](std::size_t x) {
        return x != 0 && x != kinds.size() && !(kinds[x - 1] == 1 && kinds[x] == 0);
    };
    std::vector<unsigned char> steps(width * (gap.size() + 1));
    std::vector<Fit> previous(width, unreachable);
    std::vector<Fit> row(width, unreachable);
    for (std::size_t x = 0; x <= gap.size(); ++x) {
        for (std::size_t j = 0; j < width; ++j) {
            Fit best = unreachable;
            Step step = from_start;
            const auto consider = [&](const Fit& from, Fit fit, Step how) {
                if (from.edits == unreachable.edits) return;
                fit.edits += from.edits;
                fit.cut_paragraphs += from.cut_paragraphs;
                fit.rank += from.rank;
                if (better(fit, best)) {
                    best = fit;
                    step = how;
                }
            };
            if (x == 0 && j == 0) best = Fit{};
            if (j > 0) {
                const Token& token = tokens[j - 1];
                if (token.kind < 0) consider(row[j - 1], {0, j > 1 && cuts_paragraph(x) ? 1u : 0u, 0}, next_token);
                else consider(row[j - 1], {1, 0, 0}, next_token);
                if (x > 0 && token.kind == kinds[x - 1]) consider(previous[j - 1], {0, 0, rank[token.slot]}, matched);
                if (x > 0) consider(previous[j], {1, 0, rank[token.slot]}, added);
            }
            row[j] = best;
            steps[x * width + j] = step;
        }
        std::swap(previous, row);
    }
    std::vector<std::size_t> slot_of_line(gap.size(), last);
    for (std::size_t x = gap.size(), j = width - 1; x > 0 || j > 0;) {
        switch (steps[x * width + j]) {
        case next_token:
            --j;
            break;
        case matched:
            slot_of_line[--x] = tokens[--j].slot;
            break;
        case added:
            slot_of_line[--x] = tokens[j - 1].slot;
            break;
        case from_start:
            // Not reached: every cell on the path was reached from the
            // start. Were it, the lines not placed yet stay with the last slot.
            x = 0;
            j = 0;
            break;
        }
    }
    for (std::size_t x = 0; x < gap.size(); ++x) pieces[slot_of_line[x]]->push_back(gap[x]);
}

// Moves the old translation's header end up over lines that an import
// wrote for English's slots. When messages at the start are left out, an
// import writes their gaps (English's first heading, say) above the first
// message it writes, across empty lines; read back with layout_of's rule,
// they would join the header and be written once more above those messages
// at a later import. So the lines directly above the first message that
// follow English's gaps of the slots up to its slot, line kind for line
// kind (empty or not), belong to its gap when they reach above the comment
// lines that layout_of gave it, but never the code page declaration. In a
// source without entries, written by an import that had no message to
// write, such lines at its end spanning all slots become its trailing gap;
// a source without entries that does not end so is header alone, the start
// of a language that a translator wrote.
void take_english_pattern(const LanguageSource& old, const std::vector<std::size_t>& slot_of_id,
                          const std::vector<LineIndices>& english, const LanguageSource& reference,
                          SourceLayout& layout)
{
    std::size_t last_slot = english.size() - 1;
    if (!layout.messages.empty()) {
        last_slot = slot_of_id[layout.messages.front().id];
        if (last_slot == none) return;
    }
    std::size_t pattern = 0;
    for (std::size_t slot = 0; slot <= last_slot; ++slot) pattern += english[slot].size();
    const std::size_t entry = first_entry_index(old);
    std::size_t earliest = 0;  // the first line after the declaration
    for (std::size_t index = 0; index < entry; ++index) {
        if (old.lines[index].number == old.declaration_line) earliest = index + 1;
    }
    if (entry < earliest + pattern || entry - pattern >= layout.header_end) return;
    const std::size_t begin = entry - pattern;
    std::size_t at = begin;
    for (std::size_t slot = 0; slot <= last_slot; ++slot) {
        for (const std::size_t index : english[slot]) {
            const bool empty = reference.lines[index].kind == LineKind::empty;
            if ((old.lines[at++].kind == LineKind::empty) != empty) return;
        }
    }
    layout.header_end = begin;
    LineIndices& gap = layout.messages.empty() ? layout.trailing : layout.messages.front().gap;
    gap.clear();
    for (std::size_t index = begin; index < entry; ++index) gap.push_back(index);
}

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

// Appends a comment or empty line of source (its bytes in from) to lines,
// converted to the code page to. A malformed or too long line is reported
// instead: a credit or note written without its '#' would be lost, so the
// source is mended first, as export asks too.
void append_line(const LanguageSource& source, const LanguageLine& line, const CodePage* from, const CodePage* to,
                 LanguageCode code, std::vector<std::string>& lines, Problems& problems)
{
    if (line.kind == LineKind::empty) {
        lines.emplace_back();
    } else if (line.kind == LineKind::comment) {
        report_lost_comment_byte(source.path, line, from, to, code, problems);
        lines.push_back(comment_line(converted_comment(line.text, from, to)));
    } else {
        problems.error(place(source.path, line.number),
                       line.kind == LineKind::too_long ? too_long_source_line_text() : malformed_source_line_text());
    }
}

} // namespace

std::vector<std::string> translation_source_lines(const LanguageSource& old_translation, LanguageCode code,
                                                  const CodePage* old_code_page, const CodePage* code_page,
                                                  const LanguageSource& reference,
                                                  const CodePage* reference_code_page,
                                                  const std::vector<std::optional<std::string>>& texts,
                                                  Problems& problems)
{
    const SourceLayout english = layout_of(reference, true);
    const std::size_t end_slot = english.messages.size();
    std::vector<LineIndices> english_gaps;
    std::vector<std::size_t> slot_of_id(65536, none);
    for (const MessageGap& message : english.messages) {
        slot_of_id[message.id] = english_gaps.size();
        english_gaps.push_back(message.gap);
    }
    english_gaps.push_back(english.trailing);

    std::vector<std::string> lines;
    bool declared = false;
    std::vector<std::optional<LineIndices>> pieces(end_slot + 1);  // nothing: English's gap
    if (old_translation.state == SourceState::read) {
        SourceLayout old = layout_of(old_translation, false);
        take_english_pattern(old_translation, slot_of_id, english_gaps, reference, old);
        for (std::size_t index = 0; index < old.header_end; ++index) {
            const LanguageLine& line = old_translation.lines[index];
            if (line.number == old_translation.declaration_line && code_page != nullptr) {
                lines.push_back(comment_line(charset_declaration_text(*code_page)));
                declared = true;
            } else {
                append_line(old_translation, line, old_code_page, code_page, code, lines, problems);
            }
        }
        // A source that is header alone leaves every slot to English.
        if (old.header_end < old_translation.lines.size()) {
            std::vector<std::size_t> slots;
            for (const MessageGap& message : old.messages) slots.push_back(slot_of_id[message.id]);
            const std::vector<char> kept = in_english_order(slots);
            LineIndices gap;  // with the gaps of the messages out of place before it
            std::size_t first = 0;
            for (std::size_t index = 0; index < old.messages.size(); ++index) {
                gap.insert(gap.end(), old.messages[index].gap.begin(), old.messages[index].gap.end());
                if (!kept[index]) continue;
                split_gap(gap, old_translation, first, slots[index], english_gaps, reference, pieces);
                first = slots[index] + 1;
                gap.clear();
            }
            gap.insert(gap.end(), old.trailing.begin(), old.trailing.end());
            split_gap(gap, old_translation, first, end_slot, english_gaps, reference, pieces);
        }
    }
    if (!declared && code_page != nullptr) lines.insert(lines.begin(), comment_line(charset_declaration_text(*code_page)));

    for (std::size_t slot = 0; slot <= end_slot; ++slot) {
        if (pieces[slot]) {
            for (const std::size_t index : *pieces[slot]) {
                append_line(old_translation, old_translation.lines[index], old_code_page, code_page, code, lines,
                            problems);
            }
        } else {
            for (const std::size_t index : english_gaps[slot]) {
                append_line(reference, reference.lines[index], reference_code_page, code_page, code, lines,
                            problems);
            }
        }
        if (slot == end_slot) break;
        const std::uint16_t id = english.messages[slot].id;
        if (texts[id]) lines.push_back(std::string(message_id_text(id).view()) + ":" + *texts[id]);
    }
    return lines;
}
