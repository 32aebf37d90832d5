/*
 * Reads a language's source from NLS into its lines, the line end of its first line and its
 * charset declaration, and converts texts between the source's code page and UTF-8.
 * read_language_source turns each failed read into a state and an errno value, and passes the
 * bytes it did read to language_source_of_bytes. The conversion functions copy runs of ASCII as
 * they are and map every other byte or character through the code page, recording what cannot be
 * mapped instead of failing.
 */
#include "po_tool/language_source.h"

#include "codepage/composition.h"
#include "codepage/transliteration.h"
#include "codepage/utf8.h"
#include "platform/directory_listing.h"
#include "platform/whole_file.h"
#include "source/source_files.h"

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

LanguageSource read_language_source(LanguageCode code)
{
    LanguageSource source;
    // Messages and PO references name sources with slashes on every platform,
    // and the file opens by that name on every platform too.
    source.path = source_path_with_slash(code);
    // The whole file, to see its first line end as well as its lines.
    std::vector<unsigned char> file_bytes;
    int error = 0;
    const WholeFileRead read = read_whole_regular_file(source.path.c_str(), SIZE_MAX, file_bytes, &error);
    switch (read) {
    case WholeFileRead::missing:
        source.error = error;
        // A missing source may still sit under a name that differs only in case, so NLS is listed
        // to look for it. A listing that fails because NLS does not exist (ENOENT) leaves
        // listing_error at 0, since no such file can be there.
        if (const std::optional<std::vector<std::string>> names = list_directory(source_directory_name, &error)) {
            if (const std::string* other = name_in_other_case(*names, source_name_of(code))) {
                source.name_in_other_case = *other;
            }
        } else if (error != ENOENT) {
            source.listing_error = error;
        }
        return source;
    case WholeFileRead::not_regular:
        source.state = SourceState::not_regular;
        return source;
    case WholeFileRead::cannot_open:
    case WholeFileRead::read_error:
        source.state = SourceState::unreadable;
        source.error = error;
        // opened tells a failed read from a failed open.
        source.opened = read == WholeFileRead::read_error;
        return source;
    case WholeFileRead::too_large:  // no limit is set: more than memory holds
        source.state = SourceState::unreadable;
        source.error = EFBIG;
        source.opened = true;
        return source;
    case WholeFileRead::done:
        break;
    }
    // The bytes are parsed from memory, and source.path moves into the result; the local source is
    // then discarded.
    const std::string_view bytes(reinterpret_cast<const char*>(file_bytes.data()), file_bytes.size());
    return language_source_of_bytes(bytes, std::move(source.path));
}

LanguageSource language_source_of_bytes(std::string_view bytes, std::string path)
{
    LanguageSource source;
    source.path = std::move(path);
    source.state = SourceState::read;
    const std::size_t first_line_feed = bytes.find('\n');
    // Only the first line end decides: "a\r\nb\n" gives true, while "a\nb\r\n" gives false. A file
    // with no LF, or one that starts with LF, also gives false.
    source.crlf_line_ends = first_line_feed != std::string_view::npos && first_line_feed > 0 &&
                            bytes[first_line_feed - 1] == '\r';
    CutLineScanner cut_lines;
    cut_lines.feed({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    source.cut_lines = cut_lines.finish();

    MemoryBytes memory{bytes};
    // The buffer the reader fills from memory, with source_scan_padding bytes of room beyond one
    // chunk's capacity.
    std::vector<unsigned char> chunk(source_chunk_capacity + source_scan_padding);
    SourceReader reader = start_source_reader(memory_byte_source(memory), chunk);
    bool entry_seen = false;
    read_source_lines(reader, [&](const SourceLine& line) {
        source.lines.push_back({line.number, line.kind, line.message_id, std::string(line.text)});
        if (line.kind == LineKind::entry) entry_seen = true;
        std::string name;
        // entry_seen is set before this test, so an entry line cannot declare, and no line after
        // one can either. Because declaration_line must still be 0, only the first matching
        // comment is kept.
        if (!entry_seen && source.declaration_line == 0 && line.kind == LineKind::comment &&
            is_charset_declaration(line.text, name)) {
            source.declaration_line = line.number;
            source.declared_name = name;
        }
        return true;
    });
    return source;
}

std::size_t first_entry_index(const LanguageSource& source)
{
    for (std::size_t index = 0; index < source.lines.size(); ++index) {
        if (source.lines[index].kind == LineKind::entry) return index;
    }
    return source.lines.size();
}


// Begins with a space, so that '#' followed by this text reads "# charset: " and then the name
// code_page_name gives.
std::string charset_declaration_text(const CodePage& code_page) { return " charset: " + code_page_name(code_page); }

namespace {

// The length of the run of ASCII bytes that text starts with: copied whole,
// as most of a message's bytes are.
std::size_t ascii_run(std::string_view text)
{
    std::size_t length = 0;
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80) ++length;
    return length;
}

} // namespace

std::optional<std::size_t> source_bytes_to_utf8(std::string_view bytes, const CodePage* code_page, std::string& out)
{
    // at moves past the ASCII run here and past the converted byte at the loop's end. For
    // "ab\x82c" with a code page, the first pass copies "ab" and converts 0x82, and the next pass
    // copies "c". Without a code page the function returns 2.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::size_t ascii = ascii_run(bytes.substr(at));
        out.append(bytes.data() + at, ascii);
        at += ascii;
        if (at == bytes.size()) break;
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (code_page == nullptr) return at;
        const char32_t character = character_of_byte(*code_page, byte);
        if (character == undefined_character) return at;
        append_utf8(out, character);
    }
    return std::nullopt;
}

namespace {

// Adds character to characters unless it is there already.
void add_once(std::vector<char32_t>& characters, char32_t character)
{
    if (std::find(characters.begin(), characters.end(), character) == characters.end()) {
        characters.push_back(character);
    }
}

} // namespace

SourceConversion utf8_to_source_bytes(std::string_view utf8, const CodePage* code_page, bool transliterate,
                                      std::string& out, char placeholder)
{
    SourceConversion conversion;
    // Decomposed input is composed first, so that "e" followed by a combining acute accent can
    // still map to a code page's single byte for é.
    const std::string composed = composed_for_code_pages(utf8);
    const std::string_view text = composed;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t ascii = ascii_run(text.substr(at));
        out.append(text.data() + at, ascii);
        at += ascii;
        if (at == text.size()) break;
        const Utf8Character decoded = decode_utf8(text, at);
        // A byte that starts no valid UTF-8 sequence is recorded by its byte value, and the loop
        // moves on by one byte.
        if (decoded.length == 0) {
            add_once(conversion.missing, static_cast<char32_t>(static_cast<unsigned char>(text[at])));
            if (placeholder != '\0') out.push_back(placeholder);
            ++at;
            continue;
        }
        at += decoded.length;
        // Without a code page only ASCII can be written, so each other character goes to
        // transliteration or to missing.
        const std::optional<unsigned char> byte =
            code_page == nullptr ? std::nullopt : byte_of_character(*code_page, decoded.character);
        if (byte) {
            out.push_back(static_cast<char>(*byte));
            continue;
        }
        const std::optional<std::string> substitute =
            transliterate ? substitute_for(decoded.character, code_page) : std::nullopt;
        if (!substitute) {
            add_once(conversion.missing, decoded.character);
            if (placeholder != '\0') out.push_back(placeholder);
            continue;
        }
        // Every character of a substitute is one the code page shows.
        for (std::size_t in = 0; in < substitute->size();) {
            const Utf8Character part = decode_utf8(*substitute, in);
            in += part.length;
            out.push_back(static_cast<char>(part.character < 0x80 ? part.character
                                                                  : *byte_of_character(*code_page, part.character)));
        }
        // Recorded after its substitute is written; a character that appears several times is
        // listed once.
        add_once(conversion.substituted, decoded.character);
    }
    return conversion;
}

std::string converted_comment(std::string_view bytes, const CodePage* from, const CodePage* to)
{
    if (from == to || from == nullptr || to == nullptr) return std::string(bytes);
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
            continue;
        }
        const char32_t character = character_of_byte(*from, byte);
        const std::optional<unsigned char> converted =
            character == undefined_character ? std::nullopt : byte_of_character(*to, character);
        // Each byte that is undefined in from, or whose character to cannot show, becomes a single
        // '?', so out has as many bytes as the input.
        out.push_back(converted ? static_cast<char>(*converted) : '?');
    }
    return out;
}

std::optional<std::size_t> first_lost_comment_byte(std::string_view bytes, const CodePage* from, const CodePage* to)
{
    // Uses the same tests as converted_comment, so the offset it returns is that of the first byte
    // converted_comment would turn into '?'.
    if (from == to || from == nullptr || to == nullptr) return std::nullopt;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) continue;
        const char32_t character = character_of_byte(*from, byte);
        if (character == undefined_character || !byte_of_character(*to, character)) return at;
    }
    return std::nullopt;
}
