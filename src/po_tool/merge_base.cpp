#include "po_tool/merge_base.h"

#include "catalogue/catalogue_text.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"

#include <cerrno>
#include "po_tool/language_source.h"

namespace {

constexpr std::string_view heading = "kaldrun-po merge base 1 ";
constexpr std::string_view generation_keyword = "generation ";
constexpr std::string_view end_line = "end";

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

void append_hex_digits(std::string& out, std::uint64_t value)
{
    char text[16];
    for (std::size_t at = 16; at-- > 0; value >>= 4) text[at] = "0123456789abcdef"[value & 0xF];
    out.append(text, 16);
}

std::string hex_digits(std::uint64_t value)
{
    std::string text;
    append_hex_digits(text, value);
    return text;
}

void append_digest(std::string& out, TextDigest digest)
{
    if (digest == 0) out += '-';
    else append_hex_digits(out, digest);
}

// Appends "major.minor SOURCE PO\n", written by hand: a base has a line for
// every message of every language, and it is written on every run.
void append_message_line(std::string& out, std::uint16_t id, const MergeBaseEntry& entry)
{
    const auto append_number = [&out](unsigned number) {
        if (number >= 100) out += static_cast<char>('0' + number / 100);
        if (number >= 10) out += static_cast<char>('0' + number / 10 % 10);
        out += static_cast<char>('0' + number % 10);
    };
    append_number(id >> 8);
    out += '.';
    append_number(id & 0xFF);
    out += ' ';
    append_digest(out, entry.source);
    out += ' ';
    if (entry.po_fuzzy && entry.po != 0) out += '~';
    append_digest(out, entry.po);
    out += '\n';
}

} // namespace

TextDigest source_text_digest(const std::optional<std::string>& text) { return text ? fnv1a("=", *text) : 0; }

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
    int error = 0;
    const WholeFileRead read = read_whole_regular_file(path.c_str(), 64u << 20, file, &error);
    switch (read) {
    case WholeFileRead::missing:
        result.outcome = MergeBaseRead::missing;
        return result;
    case WholeFileRead::cannot_open:
    case WholeFileRead::read_error:
        result.outcome = MergeBaseRead::unreadable;
        result.error = error;
        result.opened = read == WholeFileRead::read_error;
        return result;
    case WholeFileRead::too_large:
        result.outcome = MergeBaseRead::unreadable;
        result.error = EFBIG;
        result.opened = true;
        return result;
    case WholeFileRead::not_regular:
        result.outcome = MergeBaseRead::unreadable;
        return result;
    case WholeFileRead::done:
        break;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    enum class Expect { heading, generation, line, nothing } expect = Expect::heading;
    std::uint64_t number = 0;
    std::size_t at = 0;
    const auto malformed = [&](std::uint64_t line) {
        result.outcome = MergeBaseRead::malformed;
        result.bad_line = line;
        result.generations.clear();
        return result;
    };
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (expect == Expect::nothing) return malformed(number);
        if (expect == Expect::heading) {
            if (!line.starts_with(heading)) return malformed(number);
            const std::string_view language = line.substr(heading.size());
            if (language != code.c_str()) {
                result.outcome = MergeBaseRead::other_language;
                result.language = std::string(language);
                return result;
            }
            expect = Expect::generation;
            continue;
        }
        if (line.starts_with(generation_keyword)) {
            const std::string_view name = line.substr(generation_keyword.size());
            const std::optional<TextDigest> digest = parse_digest(name);
            if (!digest || *digest == 0) return malformed(number);
            result.generations.push_back({std::string(name), {}});
            expect = Expect::line;
            continue;
        }
        if (line == end_line && expect == Expect::line) {
            expect = Expect::nothing;
            continue;
        }
        if (expect != Expect::line) return malformed(number);
        const std::size_t first_space = line.find(' ');
        const std::size_t second_space =
            first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
        if (second_space == std::string_view::npos) return malformed(number);
        const std::optional<std::uint16_t> id = parse_message_id_text(line.substr(0, first_space));
        const std::optional<TextDigest> source = parse_digest(line.substr(first_space + 1, second_space - first_space - 1));
        std::string_view po_text = line.substr(second_space + 1);
        const bool po_fuzzy = !po_text.empty() && po_text.front() == '~';
        if (po_fuzzy) po_text.remove_prefix(1);
        const std::optional<TextDigest> po = parse_digest(po_text);
        if (!id || !source || !po || (po_fuzzy && *po == 0)) return malformed(number);
        result.generations.back().entries.push_back({*id, {*source, *po, po_fuzzy}});
    }
    // A file that stops before its "end" line was cut short.
    if (expect != Expect::nothing) return malformed(0);
    result.outcome = MergeBaseRead::done;
    return result;
}

std::optional<MergeBase> merge_base_generation(const MergeBaseResult& file, const std::optional<std::string>& generation)
{
    for (const MergeBaseGeneration& candidate : file.generations) {
        if (generation && candidate.generation != *generation) continue;
        MergeBase base;
        base.generation = candidate.generation;
        for (const auto& [id, entry] : candidate.entries) base.by_id[id] = entry;
        return base;
    }
    return std::nullopt;
}

std::string generation_name(const MergeBase& base, const std::vector<std::uint16_t>& ids)
{
    std::string lines;
    for (const std::uint16_t id : ids) append_message_line(lines, id, base.by_id[id]);
    return hex_digits(fnv1a("generation", lines));
}

std::string merge_base_bytes(const MergeBase& base, const std::vector<MergeBaseGeneration>& earlier, LanguageCode code,
                             std::string_view po_path, std::string_view source_path,
                             const std::vector<std::uint16_t>& ids)
{
    std::string bytes = "# What " + std::string(po_path) + " and " + std::string(source_path) +
                        " held when kaldrun-po last brought them\n"
                        "# together, so that it can tell which of the two was edited since. Written by\n"
                        "# kaldrun-po export and import; keep it beside the PO file, and do not edit it.\n";
    bytes += heading;
    bytes += code.c_str();
    bytes += "\n";
    bytes += generation_keyword;
    bytes += base.generation;
    bytes += "\n";
    for (const std::uint16_t id : ids) append_message_line(bytes, id, base.by_id[id]);
    std::size_t kept = 1;
    for (const MergeBaseGeneration& generation : earlier) {
        if (kept == kept_generations) break;
        if (generation.generation == base.generation) continue;
        bytes += generation_keyword;
        bytes += generation.generation;
        bytes += "\n";
        for (const auto& [id, entry] : generation.entries) append_message_line(bytes, id, entry);
        ++kept;
    }
    bytes += end_line;
    bytes += "\n";
    return bytes;
}
