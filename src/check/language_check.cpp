#include "check/language_check.h"

#include "catalogue/catalogue_text.h"
#include "check/finding_list.h"
#include "check/printf_format.h"

#include <algorithm>

namespace {

std::string id_text(std::uint16_t id) { return message_id_text(id).chars; }

// "line 12" or "offset 12".
std::string place_text(PlaceKind place, std::uint64_t position)
{
    return (place == PlaceKind::line ? "line " : "offset ") + std::to_string(position);
}

// Where a reference message is, for a finding in another file or place:
// "NLS/TANGLOR.EN:12", or "tanglor.lng, offset 12".
std::string reference_place_text(const Reference& reference, std::uint64_t position)
{
    if (reference.place == PlaceKind::line) return reference.path + ":" + std::to_string(position);
    return reference.path + ", offset " + std::to_string(position);
}

// The conversions as written, separated by spaces, or "none".
std::string conversions_text(std::string_view text, const std::vector<Conversion>& conversions)
{
    if (conversions.empty()) return "none";
    std::string written;
    for (const Conversion& conversion : conversions) {
        if (!written.empty()) written += ' ';
        written += text.substr(conversion.offset, conversion.length);
    }
    return written;
}

const ReferenceMessage* find_reference_message(const Reference& reference, std::uint16_t id)
{
    const auto found = std::lower_bound(reference.messages.begin(), reference.messages.end(), id,
                                        [](const ReferenceMessage& m, std::uint16_t wanted) { return m.id < wanted; });
    return found != reference.messages.end() && found->id == id ? &*found : nullptr;
}

struct FindingMaker {
    std::string_view path;
    PlaceKind place;
    FindingList& findings;

    void add(std::uint64_t position, Severity severity, CheckName check, std::uint16_t id, std::string message) const
    {
        findings.add({std::string(path), position, place, severity, check, id, std::move(message)});
    }
};

// The findings of one message's conversions: %n, '%' that starts none, and
// arguments that differ from the reference message's.
void check_conversions(const CheckedMessage& message, const Reference* reference, bool is_reference,
                       const FindingMaker& maker)
{
    const FormatScan scan = scan_format(message.text);
    const std::string id = id_text(message.id);
    for (const BadPercent& bad : scan.bad_percents) {
        maker.add(message.position, is_reference ? Severity::warning : Severity::error, CheckName::bad_percent,
                  message.id,
                  id + ": \"" + std::string(message.text.substr(bad.offset, bad.length)) + "\" at byte "
                      + std::to_string(bad.offset + 1) + " starts no conversion; write %% for a percent sign");
    }
    if (!is_reference) {
        for (const Conversion& conversion : scan.conversions) {
            if (conversion.conversion != 'n') continue;
            maker.add(message.position, Severity::error, CheckName::percent_n, message.id,
                      id + ": " + std::string(message.text.substr(conversion.offset, conversion.length))
                          + " at byte " + std::to_string(conversion.offset + 1)
                          + " makes printf write through its argument; remove it");
        }
    }
    if (is_reference || reference == nullptr) return;
    const ReferenceMessage* original = find_reference_message(*reference, message.id);
    if (original == nullptr) return;
    const FormatScan original_scan = scan_format(original->text);
    if (same_arguments(scan.conversions, original_scan.conversions)) return;
    maker.add(message.position, Severity::error, CheckName::conversions, message.id,
              id + ": conversions " + conversions_text(message.text, scan.conversions) + " here, "
                  + conversions_text(original->text, original_scan.conversions) + " in " + reference->code + " ("
                  + reference_place_text(*reference, original->position) + ")");
}

} // namespace

const char* check_name_text(CheckName check)
{
    switch (check) {
    case CheckName::unreadable: return "unreadable";
    case CheckName::malformed: return "malformed";
    case CheckName::too_long: return "too-long";
    case CheckName::does_not_fit: return "does-not-fit";
    case CheckName::conversions: return "conversions";
    case CheckName::percent_n: return "percent-n";
    case CheckName::bad_percent: return "bad-percent";
    case CheckName::bom: return "bom";
    case CheckName::repeated: return "repeated";
    case CheckName::missing: return "missing";
    case CheckName::only_here: return "only-here";
    case CheckName::utf8: return "utf8";
    case CheckName::trailing_space: return "trailing-space";
    case CheckName::byte_04: return "byte-04";
    }
    return "unknown";
}

const char* severity_text(Severity severity) { return severity == Severity::error ? "error" : "warning"; }

Reference make_reference(std::string_view code, std::string_view path, PlaceKind place,
                         std::span<const CheckedMessage> messages)
{
    Reference reference{std::string(code), std::string(path), place, {}};
    reference.messages.reserve(messages.size());
    for (const CheckedMessage& message : messages) {
        reference.messages.push_back({message.id, std::string(message.text), message.position});
    }
    // Stable: of the messages with one identifier, the first in file order stays.
    std::stable_sort(reference.messages.begin(), reference.messages.end(),
                     [](const ReferenceMessage& a, const ReferenceMessage& b) { return a.id < b.id; });
    const auto last = std::unique(reference.messages.begin(), reference.messages.end(),
                                  [](const ReferenceMessage& a, const ReferenceMessage& b) { return a.id == b.id; });
    reference.messages.erase(last, reference.messages.end());
    return reference;
}

LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path, PlaceKind place,
                             const Reference* reference, bool is_reference)
{
    return check_language(messages, path, path, place, reference, is_reference);
}

LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path,
                             std::string_view language_name, PlaceKind place, const Reference* reference,
                             bool is_reference, std::size_t finding_limit)
{
    LanguageCheck check;
    check.messages = messages.size();
    check.reference_size = reference != nullptr ? reference->messages.size() : 0;
    FindingList findings(finding_limit);
    const FindingMaker maker{path, place, findings};

    // The messages' indexes ordered by identifier, file order within one.
    std::vector<std::size_t> by_id(messages.size());
    for (std::size_t i = 0; i < by_id.size(); ++i) by_id[i] = i;
    std::stable_sort(by_id.begin(), by_id.end(),
                     [&](std::size_t a, std::size_t b) { return messages[a].id < messages[b].id; });

    std::vector<std::uint16_t> unique_ids;
    std::vector<std::uint64_t> first_positions;  // of each unique identifier's first message
    for (std::size_t group = 0; group < by_id.size();) {
        const CheckedMessage& first = messages[by_id[group]];
        std::size_t next = group + 1;
        for (; next < by_id.size() && messages[by_id[next]].id == first.id; ++next) {
            const CheckedMessage& again = messages[by_id[next]];
            const std::size_t times = next - group + 1;
            maker.add(again.position, Severity::warning, CheckName::repeated, again.id,
                      id_text(again.id) + ": given " + (times == 2 ? std::string("twice") : std::to_string(times) + " times")
                          + ", first at " + place_text(place, first.position)
                          + "; only the first is used, remove this one");
        }
        if (next - group > 1) check.repeated.push_back(first.id);
        unique_ids.push_back(first.id);
        first_positions.push_back(first.position);
        group = next;
    }

    // A repeat is never printed (a lookup finds the first message of an
    // identifier), so its conversions are not compared; its own faults are
    // still shown.
    std::vector<bool> is_repeat(messages.size(), false);
    for (std::size_t i = 1; i < by_id.size(); ++i) {
        if (messages[by_id[i]].id == messages[by_id[i - 1]].id) is_repeat[by_id[i]] = true;
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        check_conversions(messages[i], is_repeat[i] ? nullptr : reference, is_reference, maker);
    }

    if (reference != nullptr) {
        std::size_t u = 0;
        for (const ReferenceMessage& original : reference->messages) {
            while (u < unique_ids.size() && unique_ids[u] < original.id) {
                if (!is_reference) check.only_here.push_back(unique_ids[u]);
                ++u;
            }
            if (u < unique_ids.size() && unique_ids[u] == original.id) {
                ++check.translated;
                ++u;
            } else if (!is_reference) {
                check.missing.push_back(original.id);
                findings.add({reference->path, original.position, reference->place, Severity::warning,
                              CheckName::missing, original.id,
                              id_text(original.id) + ": missing from " + std::string(language_name)
                                  + "; add a translation of this message there"},
                             FindingPlace::after_file);
            }
        }
        for (; u < unique_ids.size() && !is_reference; ++u) check.only_here.push_back(unique_ids[u]);
        // The reference's file is named when it is another file.
        const std::string reference_file = reference->path == path ? "" : " (" + reference->path + ")";
        for (std::size_t i = 0, o = 0; i < unique_ids.size() && o < check.only_here.size(); ++i) {
            if (unique_ids[i] != check.only_here[o]) continue;
            maker.add(first_positions[i], Severity::warning, CheckName::only_here, unique_ids[i],
                      id_text(unique_ids[i]) + ": not in " + reference->code + reference_file
                          + "; remove it, or add it to " + reference->code + " first");
            ++o;
        }
    }

    findings.move_into(check.findings, check.findings_left_out, check.errors, check.warnings);
    return check;
}

std::optional<double> translated_percent(const LanguageCheck& check)
{
    if (check.reference_size == 0) return std::nullopt;
    const std::uint64_t tenths = std::uint64_t{check.translated} * 1000 / check.reference_size;
    return static_cast<double>(tenths) / 10.0;
}
