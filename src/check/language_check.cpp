/*
 * Checks one language's messages against a reference catalogue and collects the findings. A
 * LanguageChecker takes messages one at a time through add, which counts identifiers, flags
 * repeats and messages the reference lacks, and runs check_conversions on each. finish sorts any
 * built or kept copies, lists the repeated, only-here and missing identifiers and moves the
 * limited finding list into the result. make_reference builds the reference sorted by id with one
 * message per id, the order find_reference_message's binary search depends on.
 */
#include "check/language_check.h"

#include "catalogue/catalogue_text.h"
#include "catalogue/language_code.h"
#include "check/finding_list.h"
#include "check/finding_messages.h"
#include "check/language_checker.h"
#include "check/printf_format.h"

#include <algorithm>
#include <utility>

namespace {

// The conversions as written in text.
WrittenConversions written_conversions(std::string_view text, const std::vector<Conversion>& conversions)
{
    WrittenConversions written;
    // The views index into text by offset and length, so they stay valid only as long as text's
    // bytes do.
    for (const Conversion& conversion : conversions) written.push_back(text.substr(conversion.offset, conversion.length));
    return written;
}

const ReferenceMessage* find_reference_message(const Reference& reference, std::uint16_t id)
{
    // Binary search by id, so reference.messages must be sorted by id, as make_reference and
    // finish leave it; unsorted, lookups miss messages that are there.
    const auto found = std::lower_bound(reference.messages.begin(), reference.messages.end(), id,
                                        [](const ReferenceMessage& m, std::uint16_t wanted) { return m.id < wanted; });
    // lower_bound alone may land on the next larger id; only an exact match counts, else nullptr.
    return found != reference.messages.end() && found->id == id ? &*found : nullptr;
}

// Binds the file's path and place kind to the FindingList, so each check adds a finding by giving
// only its position, severity, check, id and text.
struct FindingMaker {
    std::string_view path;
    PlaceKind place;
    FindingList& findings;

    void add(std::uint64_t position, Severity severity, CheckName check, std::uint16_t id, std::string message) const
    {
        findings.add({std::string(path), position, place, severity, check, id, std::move(message)});
    }
};

// The conversions of a translation written with a space right after their
// '%' that the reference's message does not write alike: "100 % fait" holds
// "% f", a percent sign meant as one.
std::vector<SpacedConversion> spaced_conversions(std::string_view text, const std::vector<Conversion>& conversions,
                                                 std::string_view original_text,
                                                 const std::vector<Conversion>& original_conversions)
{
    std::vector<SpacedConversion> spaced;
    for (const Conversion& conversion : conversions) {
        const std::string_view written = text.substr(conversion.offset, conversion.length);
        // Only a conversion whose second byte is a space counts; the size is tested first so
        // written[1] is in range.
        if (written.size() < 2 || written[1] != ' ') continue;
        // Matched by exact spelling: "% f" in the translation is excused only when the reference
        // also writes "% f" somewhere, not "%f" or "% d".
        const bool in_original =
            std::any_of(original_conversions.begin(), original_conversions.end(), [&](const Conversion& other) {
                return original_text.substr(other.offset, other.length) == written;
            });
        if (!in_original) spaced.push_back({written, conversion.conversion});
    }
    return spaced;
}

// The %n conversions of text, as written and where.
std::vector<WrittenAt> percent_ns(std::string_view text, const std::vector<Conversion>& conversions)
{
    std::vector<WrittenAt> found;
    for (const Conversion& conversion : conversions) {
        // The offset is kept so the finding can name the byte where the %n sits.
        if (conversion.conversion == 'n') found.push_back({text.substr(conversion.offset, conversion.length), conversion.offset});
    }
    return found;
}

bool has_percent_n(const std::vector<Conversion>& conversions)
{
    return std::any_of(conversions.begin(), conversions.end(), [](const Conversion& c) { return c.conversion == 'n'; });
}

// The findings of one message's conversions: positional arguments, '%' that
// starts none, %n, and arguments that differ from the reference message's.
// is_reference: the message is EN's own. compare: the message is printed
// (not a repeat), so its conversions are compared with the reference's; a
// repeat is still held to the reference's %n.
void check_conversions(const CheckedMessage& message, const Reference* reference, bool is_reference, bool compare,
                       const FindingMaker& maker)
{
    const FormatScan scan = scan_format(message.text);
    // The same fault is a warning in EN's own text and an error in a translation.
    const Severity own_fault = is_reference ? Severity::warning : Severity::error;
    // Only a translation looks up an original; for EN the original stays nullptr and its scan
    // empty.
    const ReferenceMessage* original =
        reference != nullptr && !is_reference ? find_reference_message(*reference, message.id) : nullptr;
    const FormatScan original_scan = original != nullptr ? scan_format(original->text) : FormatScan{};

    // A positional argument breaks the scan two or three times over ("%2$"
    // and, with no conversion left, the comparison): one finding says what
    // it is instead.
    WrittenConversions positionals;
    // Every bad percent that positional_length recognises as a positional argument goes into one
    // finding; the others are told one by one below.
    for (const BadPercent& bad : scan.bad_percents) {
        const std::size_t length = positional_length(message.text, bad.offset);
        if (length != 0) positionals.push_back(message.text.substr(bad.offset, length));
    }
    if (!positionals.empty()) {
        // With no original the advice gets nullptr, which tells "no reference message" apart from
        // a reference message that has no conversions.
        const WrittenConversions original_written =
            original != nullptr ? written_conversions(original->text, original_scan.conversions) : WrittenConversions{};
        maker.add(message.position, own_fault, CheckName::positional, message.id,
                  positional_finding_text(message.id, positionals, reference != nullptr ? reference->code : "",
                                          original != nullptr ? &original_written : nullptr));
    }
    // Skips exactly the percents gathered above, so no '%' is reported twice.
    for (const BadPercent& bad : scan.bad_percents) {
        if (positional_length(message.text, bad.offset) != 0) continue;
        maker.add(message.position, own_fault, CheckName::bad_percent, message.id,
                  bad_percent_finding_text(message.id, {message.text.substr(bad.offset, bad.length), bad.offset}));
    }

    if (is_reference) {
        // Only the program can drop EN's %n: said once, on EN's message, and
        // a translation that keeps it in its place is then right.
        const std::vector<WrittenAt> found = percent_ns(message.text, scan.conversions);
        if (!found.empty()) {
            maker.add(message.position, Severity::warning, CheckName::percent_n, message.id,
                      reference_percent_n_finding_text(message.id, found));
        }
        // EN is never compared with itself, so nothing below applies to it.
        return;
    }
    // A translation's %n is right where EN's message has one; whether it is
    // in the same place is the comparison's to say. A reference that is not
    // EN (a catalogue without EN) vouches for no %n.
    const bool source_has_percent_n =
        original != nullptr && reference->code == default_language_code && has_percent_n(original_scan.conversions);
    // Each unvouched %n is its own error, and this runs even for a repeat, since compare is not
    // consulted here.
    if (!source_has_percent_n) {
        for (const WrittenAt found : percent_ns(message.text, scan.conversions)) {
            maker.add(message.position, Severity::error, CheckName::percent_n, message.id,
                      percent_n_finding_text(message.id, found));
        }
    }
    // The comparison needs a printed message and an original, and is skipped when positionals were
    // found, since the positional finding already covers them.
    if (!compare || original == nullptr || !positionals.empty()) return;
    if (same_arguments(scan.conversions, original_scan.conversions)) return;
    const std::vector<SpacedConversion> spaced =
        spaced_conversions(message.text, scan.conversions, original->text, original_scan.conversions);
    // The reference's own position goes into the ReferencePlace, so the text points at the
    // original's line or offset, not this file's.
    maker.add(message.position, Severity::error, CheckName::conversions, message.id,
              conversions_finding_text(message.id, written_conversions(message.text, scan.conversions),
                                       written_conversions(original->text, original_scan.conversions),
                                       {reference->code, reference->path, reference->place, original->position},
                                       spaced));
}

} // namespace

// Each check's name as output shows it, such as JSON's "check" field; the return after the switch
// covers a value outside the listed checks.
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
    case CheckName::positional: return "positional";
    case CheckName::bom: return "bom";
    case CheckName::repeated: return "repeated";
    case CheckName::missing: return "missing";
    case CheckName::only_here: return "only-here";
    case CheckName::utf8: return "utf8";
    case CheckName::trailing_space: return "trailing-space";
    case CheckName::byte_04: return "byte-04";
    case CheckName::charset: return "charset";
    case CheckName::cut_line: return "cut-line";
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
    // unique keeps the first of each run of equal ids, and after the stable sort that is the first
    // in file order, the one lookups then find; erase drops the leftover tail.
    const auto last = std::unique(reference.messages.begin(), reference.messages.end(),
                                  [](const ReferenceMessage& a, const ReferenceMessage& b) { return a.id == b.id; });
    reference.messages.erase(last, reference.messages.end());
    return reference;
}

LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path, PlaceKind place,
                             const Reference* reference, bool is_reference)
{
    // The path also serves as the language's name in missing findings.
    return check_language(messages, path, path, place, reference, is_reference);
}

LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path,
                             std::string_view language_name, PlaceKind place, const Reference* reference,
                             bool is_reference, std::size_t finding_limit)
{
    // Each message goes through add in the given order, then finish runs once.
    LanguageChecker checker(path, language_name, place, reference, is_reference, finding_limit);
    for (const CheckedMessage& message : messages) checker.add(message);
    return checker.finish();
}

LanguageChecker::LanguageChecker(std::string_view path, std::string_view language_name, PlaceKind place,
                                 const Reference* reference, bool is_reference, std::size_t finding_limit)
    : path_(path),
      language_name_(language_name),
      place_(place),
      reference_(reference),
      is_reference_(is_reference),
      findings_(finding_limit)
{
}

// Starts an empty reference with this file's path and place; add appends each first message of an
// id to it, so messages added before this call are not in it.
void LanguageChecker::build_reference(std::string_view code)
{
    built_reference_ = Reference{std::string(code), path_, place_, {}};
}

void LanguageChecker::add(const CheckedMessage& message)
{
    ++messages_;
    const FindingMaker maker{path_, place_, findings_};
    // The entry is created on an id's first sight, and times counts every message with that id.
    SeenId& seen = seen_[message.id];
    ++seen.times;
    if (seen.times > 1) {
        // A repeat is never printed (a lookup finds the first message of an
        // identifier), so its conversions are not compared; its own faults
        // are still shown.
        maker.add(message.position, Severity::warning, CheckName::repeated, message.id,
                  repeated_finding_text(message.id, seen.times, place_, seen.first_position));
        check_conversions(message, reference_, is_reference_, false, maker);
        return;
    }
    // Only a first message records the position that later repeats cite, and only it goes into the
    // built reference and the kept copy.
    seen.first_position = message.position;
    if (built_reference_) {
        built_reference_->messages.push_back({message.id, std::string(message.text), message.position});
    }
    if (kept_messages_) kept_messages_->push_back({message.id, std::string(message.text), message.position});
    check_conversions(message, reference_, is_reference_, true, maker);
    // Looked up in reference_, not the built reference, which is still being filled in file order.
    if (reference_ != nullptr && !is_reference_ && find_reference_message(*reference_, message.id) == nullptr) {
        // The reference's file is named when it is another file.
        const std::string_view reference_file = reference_->path == path_ ? "" : std::string_view(reference_->path);
        maker.add(message.position, Severity::warning, CheckName::only_here, message.id,
                  only_here_finding_text(message.id, reference_->code, reference_file));
    }
}

LanguageCheck LanguageChecker::finish()
{
    LanguageCheck check;
    check.messages = messages_;
    if (built_reference_) {
        // add appends in file order; sorting by id makes the lists searchable. A plain sort
        // suffices since repeats never enter them.
        std::sort(built_reference_->messages.begin(), built_reference_->messages.end(),
                  [](const ReferenceMessage& a, const ReferenceMessage& b) { return a.id < b.id; });
    }
    if (kept_messages_) {
        std::sort(kept_messages_->begin(), kept_messages_->end(),
                  [](const ReferenceMessage& a, const ReferenceMessage& b) { return a.id < b.id; });
    }
    // A reference built from this file takes the place of the one given at construction.
    const Reference* reference = built_reference_ ? &*built_reference_ : reference_;
    for (const auto& [id, seen] : seen_) {
        if (seen.times > 1) check.repeated.push_back(id);
        if (reference != nullptr && !is_reference_ && find_reference_message(*reference, id) == nullptr) {
            check.only_here.push_back(id);
        }
    }
    // Both lists are sorted so their order does not rest on the order seen_ is walked in.
    std::sort(check.repeated.begin(), check.repeated.end());
    std::sort(check.only_here.begin(), check.only_here.end());
    if (reference != nullptr) {
        // reference_size is the denominator of translated_percent.
        check.reference_size = reference->messages.size();
        for (const ReferenceMessage& original : reference->messages) {
            // translated counts the reference's messages this file has; for the reference itself
            // every id is seen, so missing stays empty.
            if (seen_.contains(original.id)) {
                ++check.translated;
            } else if (!is_reference_) {
                check.missing.push_back(original.id);
                // The id is listed either way; a finding is added only when missing_as_findings_
                // is set, at the reference's message and after this file's own findings.
                if (!missing_as_findings_) continue;
                findings_.add({reference->path, original.position, reference->place, Severity::warning,
                               CheckName::missing, original.id,
                               missing_finding_text(original.id, language_name_)},
                              FindingPlace::after_file);
            }
        }
    }
    // Hands over the kept findings, the count left out past the limit, and the error and warning
    // totals.
    findings_.move_into(check.findings, check.findings_left_out, check.errors, check.warnings);
    return check;
}

// Dereferences built_reference_, so build_reference must have been called; take it after finish,
// which sorts it, and only once, since it is moved out.
Reference LanguageChecker::take_built_reference() { return std::move(*built_reference_); }

std::vector<ReferenceMessage> LanguageChecker::take_kept_messages()
{
    return kept_messages_ ? std::move(*kept_messages_) : std::vector<ReferenceMessage>{};
}

std::optional<double> translated_percent(const LanguageCheck& check)
{
    // With no reference messages there is no percentage, and no division by zero.
    if (check.reference_size == 0) return std::nullopt;
    // Integer tenths truncate: 2 of 3 gives 2000 / 3 = 666 tenths, shown as 66.6, not 66.7.
    const std::uint64_t tenths = std::uint64_t{check.translated} * 1000 / check.reference_size;
    return static_cast<double>(tenths) / 10.0;
}
