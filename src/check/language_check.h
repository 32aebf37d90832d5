// Comparing one language's messages with the reference language (EN):
// missing, repeated and only-here identifiers, and printf conversions that
// differ from the reference's. The messages may come from a language source
// (positions are line numbers) or from a catalogue (positions are byte
// offsets); the check does not care which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Severity : std::uint8_t { error, warning };

// Every kind of finding of kaldrun-check and kaldrun-dump --check. The names
// are those of the JSON reports and the documentation.
enum class CheckName : std::uint8_t {
    unreadable,
    malformed,
    too_long,
    does_not_fit,
    conversions,
    percent_n,
    bad_percent,
    positional,
    bom,
    repeated,
    missing,
    only_here,
    utf8,
    trailing_space,
    byte_04,
    charset,
    cut_line,
};

// "too-long" for CheckName::too_long, and so on; "error" or "warning".
const char* check_name_text(CheckName check);
const char* severity_text(Severity severity);

// What the positions of a file count.
enum class PlaceKind : std::uint8_t { line, offset };

// One problem, placed in a file.
struct Finding {
    std::string path;           // the file as shown to the user: NLS/TANGLOR.FR, or a catalogue's path
    std::uint64_t position = 0; // line number from 1, or byte offset; 0 for the file as a whole
    PlaceKind place = PlaceKind::line;
    Severity severity = Severity::error;
    CheckName check = CheckName::malformed;
    std::optional<std::uint16_t> id;  // the message identifier the finding is about, if any
    std::string message;        // the text after "error: " or "warning: "; may hold any byte of a message text
};

// One message of a language as the check sees it. The text is only read
// during the call it is passed to.
struct CheckedMessage {
    std::uint16_t id = 0;
    std::string_view text;
    std::uint64_t position = 0;
};

// The reference language's messages, copied, ready to compare every other
// language with. Built once per run by make_reference.
struct ReferenceMessage {
    std::uint16_t id = 0;
    std::string text;
    std::uint64_t position = 0;
};
struct Reference {
    std::string code;                       // "EN"
    std::string path;                       // as shown in findings: NLS/TANGLOR.EN
    PlaceKind place = PlaceKind::line;
    std::vector<ReferenceMessage> messages; // the first message of each identifier, ascending by identifier
};

// Makes the reference from its messages in file order; a repeated identifier
// keeps its first message.
Reference make_reference(std::string_view code, std::string_view path, PlaceKind place,
                         std::span<const CheckedMessage> messages);

// What the comparison found in one language.
struct LanguageCheck {
    std::size_t messages = 0;     // messages given, repeats included
    std::size_t translated = 0;   // identifiers of the reference that the language has
    std::size_t reference_size = 0;  // identifiers of the reference; 0 without one
    std::vector<std::uint16_t> missing;    // ascending, each once; empty without a reference
    std::vector<std::uint16_t> repeated;   // ascending, each once
    std::vector<std::uint16_t> only_here;  // ascending, each once; empty without a reference
    // The language's own findings in position order, then the missing
    // identifiers, each once at the reference's position, in reference order:
    // of each severity, the first up to the limit the check was given.
    std::vector<Finding> findings;
    std::size_t findings_left_out = 0;  // past the limit: counted, not kept
    std::size_t errors = 0;             // of all findings, those left out too
    std::size_t warnings = 0;
};

// No limit to the findings a check keeps.
inline constexpr std::size_t unlimited_findings = std::numeric_limits<std::size_t>::max();

// Checks one language: its messages in file order, the path and kind of
// place its findings name, and the reference to compare with (nullptr when
// there is none: only the language's own messages are checked). is_reference
// says that these are the reference's own messages: a '%' that starts no
// conversion and a positional argument are then warnings, a message's %n is
// one warning, and nothing is missing or only here. A translation's %n is
// an error unless the reference is EN and its message has %n too (whether
// in the same place is the comparison's to say). Positional arguments are
// one finding for a message, whose conversions are then not compared.
// A conversions finding shows each side's conversions as written, flags,
// width, precision and length included and "%%" left out, or "none":
//   2.5: conversions %s %u here, %u %s in EN (NLS/TANGLOR.EN:12)
// with "(tanglor.lng, offset 41)" for a reference placed by offsets, and a
// hint at its end for a conversion written with a space after its '%' that
// the reference's message does not write alike, most likely a percent sign:
//   3.0: conversions % f here, none in EN (NLS/TANGLOR.EN:6); "% f" reads a number: write %% for a percent sign
// A repeated identifier's later messages are never printed, so only their
// own faults are reported, not a comparison.
LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path, PlaceKind place,
                             const Reference* reference, bool is_reference);

// The same, with the name that the findings of missing identifiers give the
// language (they are placed in the reference's file, so they must name it):
// "FR" where several languages share one file, and the most findings of each
// severity to keep (the first in report order; the rest are only counted). The form above
// names the language by its path and keeps every finding.
LanguageCheck check_language(std::span<const CheckedMessage> messages, std::string_view path,
                             std::string_view language_name, PlaceKind place, const Reference* reference,
                             bool is_reference, std::size_t finding_limit = unlimited_findings);

// The percentage of the reference's identifiers that a language has, rounded
// down to one decimal (so that a language with anything missing never shows
// 100.0); nothing without a reference or when the reference has no message.
std::optional<double> translated_percent(const LanguageCheck& check);
