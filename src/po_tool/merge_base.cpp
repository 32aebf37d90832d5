#include "po_tool/merge_base.h"

#include "platform/file_replace.h"
#include "platform/whole_file.h"
#include "po_tool/language_source.h"


namespace {

constexpr std::string_view heading = "kaldrun-po merge base 1 ";

// FNV-1a, 64 bits: no cryptographic strength is needed, only that two texts
// a person wrote do not share a digest by chance. Never 0, which stands for
// no text.
TextDigest fnv1a(std::string_view prefix, std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::string_view part : {prefix, text}) {
        for (const char c : part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    }
    return hash == 0 ? 1 : hash;
}

std::optional<TextDigest> parse_digest(std::string_view text)
{
    if (text == "-") return TextDigest{0};
    if (text.size() != 16) return std::nullopt;
    TextDigest value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    if (value == 0) return std::nullopt;
    return value;
}

std::string digest_text(TextDigest digest)
{
    if (digest == 0) return "-";
    std::string text(16, '0');
    for (std::size_t at = 16; at-- > 0; digest >>= 4) text[at] = "0123456789abcdef"[digest & 0xF];
    return text;
}

} // namespace

TextDigest source_text_digest(const std::optional<std::string>& text)
{
    return text ? fnv1a("=", *text) : 0;
}

TextDigest po_text_digest(std::string_view translation, bool fuzzy)
{
    return translation.empty() ? 0 : fnv1a(fuzzy ? "~" : "=", translation);
}

std::string merge_base_path(const std::string& po_path)
{
    const std::size_t separator = po_path.find_last_of("/\\");
    const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    if (po_path.size() > name_start + 3 && po_path.ends_with(".po")) {
        return po_path.substr(0, po_path.size() - 3) + ".base";
    }
    return po_path + ".base";
}

MergeBaseResult read_merge_base(const std::string& path, LanguageCode code)
{
    MergeBaseResult result;
    std::vector<unsigned char> file;
    switch (read_whole_file(path.c_str(), 16u << 20, file)) {
    case WholeFileRead::cannot_open:
        result.outcome = path_exists(path) ? MergeBaseRead::unreadable : MergeBaseRead::missing;
        return result;
    case WholeFileRead::read_error:
    case WholeFileRead::too_large:
        result.outcome = MergeBaseRead::unreadable;
        return result;
    case WholeFileRead::done:
        break;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    bool heading_seen = false;
    std::uint64_t number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto malformed = [&] {
            result.outcome = MergeBaseRead::malformed;
            result.bad_line = number;
            return result;
        };
        if (!heading_seen) {
            if (!line.starts_with(heading)) return malformed();
            const std::string_view language = line.substr(heading.size());
            if (language != code.c_str()) {
                result.outcome = MergeBaseRead::other_language;
                result.language = std::string(language);
                return result;
            }
            heading_seen = true;
            continue;
        }
        const std::size_t first_space = line.find(' ');
        const std::size_t second_space = first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
        if (second_space == std::string_view::npos) return malformed();
        const std::optional<std::uint16_t> id = parse_message_id_text(line.substr(0, first_space));
        const std::optional<TextDigest> source = parse_digest(line.substr(first_space + 1, second_space - first_space - 1));
        const std::optional<TextDigest> po = parse_digest(line.substr(second_space + 1));
        if (!id || !source || !po) return malformed();
        result.base.by_id[*id] = {*source, *po};
    }
    if (!heading_seen) {
        result.outcome = MergeBaseRead::malformed;
        result.bad_line = number == 0 ? 1 : number;
        return result;
    }
    result.outcome = MergeBaseRead::done;
    return result;
}

std::string merge_base_bytes(const MergeBase& base, LanguageCode code, std::string_view po_path,
                             std::string_view source_path, const std::vector<std::uint16_t>& ids)
{
    std::string bytes = "# What " + std::string(po_path) + " and " + std::string(source_path) +
                        " held when kaldrun-po last brought them\n"
                        "# together, so that it can tell which of the two was edited since. Written by\n"
                        "# kaldrun-po export and import; keep it beside the PO file, and do not edit it.\n" +
                        std::string(heading) + code.c_str() + "\n";
    for (const std::uint16_t id : ids) {
        const MergeBaseEntry& entry = base.by_id[id];
        bytes += message_id_text(id) + " " + digest_text(entry.source) + " " + digest_text(entry.po) + "\n";
    }
    return bytes;
}
