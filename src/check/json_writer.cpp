#include "check/json_writer.h"

#include "catalogue/catalogue_text.h"
#include "check/finding_text.h"
#include "codepage/utf8.h"

#include <algorithm>
#include <cinttypes>
#include <string>
#include <vector>

namespace {

// bytes with each byte as the character of the same number (U+0000 to
// U+00FF) in UTF-8: what a consumer encodes as Latin-1 to have the bytes back.
std::string bytes_as_characters(std::string_view bytes)
{
    std::string characters;
    characters.reserve(bytes.size() * 2);
    for (const char c : bytes) append_utf8(characters, static_cast<unsigned char>(c));
    return characters;
}

// Whether any byte of bytes is one that readable_text does not show as
// itself: a control byte, or one from 0x80 up.
bool has_byte_shown_otherwise(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte >= 0x7F;
    });
}

void write_id_array(std::FILE* out, const std::vector<std::uint16_t>& ids)
{
    std::fputc('[', out);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i != 0) std::fputs(", ", out);
        std::fprintf(out, "\"%s\"", message_id_text(ids[i]).chars);
    }
    std::fputc(']', out);
}

} // namespace

void write_json_string(std::FILE* out, std::string_view bytes)
{
    std::fputc('"', out);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            const std::size_t length = decode_utf8(bytes, i).length;
            if (length == 0) {
                std::fprintf(out, "\\u%04X", unsigned{byte});
                ++i;
            } else {
                std::fwrite(bytes.data() + i, 1, length, out);
                i += length;
            }
            continue;
        }
        switch (byte) {
        case '"': std::fputs("\\\"", out); break;
        case '\\': std::fputs("\\\\", out); break;
        case '\n': std::fputs("\\n", out); break;
        case '\r': std::fputs("\\r", out); break;
        case '\t': std::fputs("\\t", out); break;
        default:
            if (byte < 0x20) std::fprintf(out, "\\u%04X", unsigned{byte});
            else std::fputc(byte, out);
        }
        ++i;
    }
    std::fputc('"', out);
}

void write_json_finding(std::FILE* out, const Finding& finding, const CodePage* code_page)
{
    std::fputs("{\"path\": ", out);
    write_json_string(out, finding.path);
    std::fprintf(out, ", \"%s\": %" PRIu64 ", \"severity\": \"%s\", \"check\": \"%s\", \"id\": ",
                 finding.place == PlaceKind::line ? "line" : "offset", finding.position,
                 severity_text(finding.severity), check_name_text(finding.check));
    if (finding.id) std::fprintf(out, "\"%s\"", message_id_text(*finding.id).chars);
    else std::fputs("null", out);
    std::fputs(", \"message\": ", out);
    write_json_string(out, readable_message(finding, code_page));
    // Only a control byte or one from 0x80 up makes the readable text
    // differ from the bytes, or read like other bytes (an undefined byte
    // 0xD5 and the four ASCII bytes \xD5 read alike): then the exact bytes
    // come too.
    if (has_byte_shown_otherwise(finding.message)) {
        std::fputs(", \"message_bytes\": ", out);
        write_json_string(out, bytes_as_characters(finding.message));
    }
    std::fputc('}', out);
}

void write_json_language(std::FILE* out, std::string_view code, std::string_view path, const LanguageCheck& check,
                         const CodePage* code_page)
{
    std::fputs("{\"code\": ", out);
    write_json_string(out, code);
    std::fputs(", \"path\": ", out);
    write_json_string(out, path);
    std::fputs(", \"charset\": ", out);
    if (code_page != nullptr) write_json_string(out, code_page_name(*code_page));
    else std::fputs("null", out);
    std::fprintf(out, ", \"messages\": %" PRIu64 ", \"translated\": %" PRIu64 ", \"percent\": ",
                 std::uint64_t{check.messages}, std::uint64_t{check.translated});
    if (const std::optional<double> percent = translated_percent(check)) std::fprintf(out, "%.1f", *percent);
    else std::fputs("null", out);
    std::fputs(", \"missing\": ", out);
    write_id_array(out, check.missing);
    std::fputs(", \"repeated\": ", out);
    write_id_array(out, check.repeated);
    std::fputs(", \"only_here\": ", out);
    write_id_array(out, check.only_here);
    std::fputs(", \"findings\": [", out);
    for (std::size_t i = 0; i < check.findings.size(); ++i) {
        std::fputs(i == 0 ? "\n    " : ",\n    ", out);
        write_json_finding(out, check.findings[i], code_page);
    }
    std::fputs(check.findings.empty() ? "]" : "\n  ]", out);
    // Only a list that was cut says so, and how much of it there was.
    if (check.findings_left_out != 0) {
        std::fprintf(out, ", \"findings_left_out\": %" PRIu64, std::uint64_t{check.findings_left_out});
    }
    std::fputc('}', out);
}
