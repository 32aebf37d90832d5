#include "check/json_writer.h"

#include "catalogue/catalogue_text.h"

#include <cinttypes>
#include <vector>

namespace {

// The length of the valid UTF-8 sequence at the start of bytes, or 0 when
// it does not start with one: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else return 0;
    if (bytes.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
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
            const std::size_t length = utf8_sequence_length(bytes.substr(i));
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

void write_json_finding(std::FILE* out, const Finding& finding)
{
    std::fputs("{\"path\": ", out);
    write_json_string(out, finding.path);
    std::fprintf(out, ", \"%s\": %" PRIu64 ", \"severity\": \"%s\", \"check\": \"%s\", \"id\": ",
                 finding.place == PlaceKind::line ? "line" : "offset", finding.position,
                 severity_text(finding.severity), check_name_text(finding.check));
    if (finding.id) std::fprintf(out, "\"%s\"", message_id_text(*finding.id).chars);
    else std::fputs("null", out);
    std::fputs(", \"message\": ", out);
    write_json_string(out, finding.message);
    std::fputc('}', out);
}

void write_json_language(std::FILE* out, std::string_view code, std::string_view path, const LanguageCheck& check)
{
    std::fputs("{\"code\": ", out);
    write_json_string(out, code);
    std::fputs(", \"path\": ", out);
    write_json_string(out, path);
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
        write_json_finding(out, check.findings[i]);
    }
    std::fputs(check.findings.empty() ? "]" : "\n  ]", out);
    // Only a list that was cut says so, and how much of it there was.
    if (check.findings_left_out != 0) {
        std::fprintf(out, ", \"findings_left_out\": %" PRIu64, std::uint64_t{check.findings_left_out});
    }
    std::fputc('}', out);
}
