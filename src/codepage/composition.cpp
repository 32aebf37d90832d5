#include "codepage/composition.h"

#include "codepage/code_page.h"
#include "codepage/composition_table.h"
#include "codepage/utf8.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The class given to a combining mark that the table does not hold: no
// character of a code page has it in its decomposition, so that a sequence
// holding one never composes whole.
constexpr std::uint8_t other_mark_class = 255;

// The canonical combining class of mark when the table holds it;
// other_mark_class for a mark of the blocks of combining marks that it does
// not hold; 0 for every other character (taken as a starter).
std::uint8_t combining_class(char32_t mark)
{
    const std::span<const CombiningMark> marks = composition_table().marks;
    const auto found = std::lower_bound(marks.begin(), marks.end(), mark,
                                        [](const CombiningMark& entry, char32_t wanted) { return entry.mark < wanted; });
    if (found != marks.end() && found->mark == mark) return found->combining_class;
    // Combining Diacritical Marks but U+034F COMBINING GRAPHEME JOINER (class
    // 0), their Extended and Supplement blocks, those for symbols, and the
    // half marks.
    const bool other_mark = (mark >= 0x0300 && mark <= 0x036F && mark != 0x034F) ||
                            (mark >= 0x1AB0 && mark <= 0x1AFF) || (mark >= 0x1DC0 && mark <= 0x1DFF) ||
                            (mark >= 0x20D0 && mark <= 0x20FF) || (mark >= 0xFE20 && mark <= 0xFE2F);
    return other_mark ? other_mark_class : 0;
}

// What first followed by mark composes to, or nothing.
std::optional<char32_t> composite_of(char32_t first, char32_t mark)
{
    const std::span<const Composition> table = composition_table().compositions;
    const auto found = std::lower_bound(table.begin(), table.end(), std::pair{first, mark},
                                        [](const Composition& entry, std::pair<char32_t, char32_t> wanted) {
                                            return entry.first != wanted.first ? entry.first < wanted.first
                                                                               : entry.mark < wanted.second;
                                        });
    if (found == table.end() || found->first != first || found->mark != mark) return std::nullopt;
    return found->composite;
}

// Whether some built-in code page shows character.
bool in_some_code_page(char32_t character)
{
    for (const CodePage& code_page : code_pages()) {
        if (byte_of_character(code_page, character)) return true;
    }
    return false;
}

struct Decoded {
    char32_t character = 0;
    std::size_t at = 0;      // where it starts in the text
    std::size_t length = 0;  // its bytes
};

// The one character that starter followed by marks composes to under NFC,
// or nothing when NFC leaves more than one. The marks are put in canonical
// order first (a stable sort by combining class, as NFC's decomposition
// does); then each must compose with what the ones before it made, as no
// character of a code page holds a mark that NFC would leave between.
std::optional<char32_t> composed_whole(char32_t starter, std::vector<Decoded> marks)
{
    std::stable_sort(marks.begin(), marks.end(), [](const Decoded& a, const Decoded& b) {
        return combining_class(a.character) < combining_class(b.character);
    });
    char32_t composed = starter;
    for (const Decoded& mark : marks) {
        const std::optional<char32_t> composite = composite_of(composed, mark.character);
        if (!composite) return std::nullopt;
        composed = *composite;
    }
    return composed;
}

// What NFC replaces character by when the table holds it.
std::optional<char32_t> singleton_replacement(char32_t character)
{
    const std::span<const Singleton> table = composition_table().singletons;
    const auto found = std::lower_bound(table.begin(), table.end(), character,
                                        [](const Singleton& entry, char32_t wanted) { return entry.character < wanted; });
    if (found == table.end() || found->character != character) return std::nullopt;
    return found->replacement;
}

// utf8 with each character of the table's singletons replaced (U+037E
// GREEK QUESTION MARK by ';', U+1F71 with oxia by U+03AC with tonos), as
// NFC replaces them, before the marks are composed.
std::string with_singletons_replaced(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character decoded = decode_utf8(utf8, at);
        const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
        const std::optional<char32_t> replacement =
            decoded.length == 0 ? std::nullopt : singleton_replacement(decoded.character);
        if (replacement) append_utf8(out, *replacement);
        else out.append(utf8.substr(at, length));
        at += length;
    }
    return out;
}

// composed_for_code_pages for a text whose singletons are replaced.
std::string composed_marks(std::string_view utf8)
{
    // Most texts hold no combining mark at all: copied as they are.
    std::string out;
    out.reserve(utf8.size());
    std::size_t copied = 0;  // utf8 up to here is in out
    std::optional<Decoded> starter;
    std::vector<Decoded> marks;
    // Writes what the starter and its marks come to, and copies what lies
    // between them and end.
    const auto finish = [&](std::size_t end) {
        if (starter && !marks.empty()) {
            const std::optional<char32_t> composed = composed_whole(starter->character, marks);
            if (composed && in_some_code_page(*composed)) {
                out.append(utf8.substr(copied, starter->at - copied));
                append_utf8(out, *composed);
                copied = marks.back().at + marks.back().length;
            }
        }
        out.append(utf8.substr(copied, end - copied));
        copied = end;
        marks.clear();
        starter.reset();
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character decoded = decode_utf8(utf8, at);
        if (decoded.length == 0) {
            finish(at);
            ++at;
            continue;
        }
        const Decoded character{decoded.character, at, decoded.length};
        at += decoded.length;
        if (combining_class(character.character) != 0) {
            if (starter) marks.push_back(character);
            continue;
        }
        finish(character.at);
        starter = character;
    }
    finish(utf8.size());
    return out;
}

} // namespace

std::string composed_for_code_pages(std::string_view utf8)
{
    return composed_marks(with_singletons_replaced(utf8));
}
