#include "codepage/code_page.h"

#include "codepage/code_page_tables.h"
#include "codepage/utf8.h"

#include <algorithm>

namespace {

// c with a-z made A-Z; any other byte as it is.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a and b are equal with ASCII letters compared without case.
bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

} // namespace

const CodePage* code_page_named(std::string_view name)
{
    // Compared with each built-in name whole, so that "CP0850" or "CP 850"
    // names nothing, as a name that was not written out by code_page_name.
    for (const CodePage& code_page : code_pages()) {
        if (equal_ignoring_case(name, code_page_name(code_page))) return &code_page;
    }
    return nullptr;
}

std::string code_page_name(const CodePage& code_page) { return "CP" + std::to_string(code_page.number); }

std::string code_page_names()
{
    std::string names;
    for (const CodePage& code_page : code_pages()) {
        if (!names.empty()) names += ", ";
        names += code_page_name(code_page);
    }
    return names;
}

char32_t character_of_byte(const CodePage& code_page, unsigned char byte)
{
    if (byte < 0x80) return byte;
    return code_page.upper_half[byte - 0x80];
}

std::optional<unsigned char> byte_of_character(const CodePage& code_page, char32_t character)
{
    if (character < 0x80) return static_cast<unsigned char>(character);
    if (character == undefined_character) return std::nullopt;

    const std::span<const CharacterByte> by_character = bytes_by_character(code_page);
    if (!by_character.empty()) {
        const auto found = std::lower_bound(
            by_character.begin(), by_character.end(), character,
            [](const CharacterByte& entry, char32_t wanted) { return entry.character < wanted; });
        if (found == by_character.end() || found->character != character) return std::nullopt;
        return found->byte;
    }

    // A table that is none of the built-in ones has no sorted copy: searched whole.
    for (int i = 0; i < 128; ++i) {
        if (code_page.upper_half[i] == character) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

namespace {

std::string_view without_spaces_around(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

} // namespace

bool is_charset_declaration(std::string_view comment, std::string& name)
{
    constexpr std::string_view keyword = "charset";
    std::string_view rest = without_spaces_around(comment);
    if (rest.size() < keyword.size()) return false;
    for (std::size_t at = 0; at < keyword.size(); ++at) {
        const char c = rest[at];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != keyword[at]) return false;
    }
    rest = without_spaces_around(rest.substr(keyword.size()));
    if (rest.empty() || rest.front() != ':') return false;
    name = std::string(without_spaces_around(rest.substr(1)));
    return true;
}

std::string readable_text(std::string_view bytes, const CodePage* code_page)
{
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string readable;
    readable.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F;
        const char32_t character = control               ? undefined_character
                                   : code_page != nullptr ? character_of_byte(*code_page, byte)
                                   : byte < 0x80          ? char32_t{byte}
                                                          : undefined_character;
        if (character != undefined_character) {
            append_utf8(readable, character);
            continue;
        }
        readable += "\\x";
        readable += hex_digits[byte >> 4];
        readable += hex_digits[byte & 0x0F];
    }
    return readable;
}

namespace {

// Whether a translation written in UTF-8 may hold character: one that a DOS
// code page can show, typographic punctuation that editors put in texts,
// the byte order mark they start a file with, or an emoji. None of those
// but the first is the reading of a likely text in a DOS code page.
bool character_of_translations(char32_t character)
{
    if (character >= 0x2000 && character <= 0x206F) return true;
    if (character == 0x20AC || character == 0xFEFF) return true;
    if (character >= 0x1F000 && character <= 0x1FAFF) return true;
    for (const CodePage& code_page : code_pages()) {
        if (byte_of_character(code_page, character)) return true;
    }
    return false;
}

} // namespace

Utf8Reading utf8_reading(std::string_view bytes)
{
    bool invalid = false;
    std::size_t of_translations = 0;  // multi-byte characters a translation holds
    std::size_t others = 0;           // and the other multi-byte characters
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Character decoded = decode_utf8(bytes, at);
        if (decoded.length == 0) {
            invalid = true;
            ++at;
            continue;
        }
        ++(character_of_translations(decoded.character) ? of_translations : others);
        at += decoded.length;
    }
    Utf8Reading reading;
    reading.utf8_characters = !invalid && of_translations > 0;
    reading.other_bytes = invalid || (of_translations == 0 && others > 0);
    return reading;
}
