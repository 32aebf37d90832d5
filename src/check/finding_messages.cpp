/*
 * Words each kind of check finding as one string that opens with the identifier's "major.minor"
 * form. Helpers in the unnamed namespace render places, conversion lists and byte positions, so
 * every finding phrases them alike. Byte positions are told counted from 1, although offsets count
 * from 0.
 */
#include "check/finding_messages.h"

#include "catalogue/catalogue_text.h"

#include <cstdio>

namespace {

// Copies the NUL-terminated chars into a std::string, the form that the concatenations below need.
std::string id_text(std::uint16_t id) { return message_id_text(id).chars; }

// "line 12" or "offset 12".
std::string place_text(PlaceKind place, std::uint64_t position)
{
    // PlaceKind chooses only the word; position is printed as given, with no shift.
    return (place == PlaceKind::line ? "line " : "offset ") + std::to_string(position);
}

// Where a reference message is, for a finding in another file or place:
// "NLS/TANGLOR.EN:12", or "tanglor.lng, offset 12".
std::string reference_place_text(const ReferencePlace& reference)
{
    // A line place is written as path:line; any other place is written as path, a comma and the
    // offset.
    if (reference.place == PlaceKind::line) return std::string(reference.path) + ":" + std::to_string(reference.position);
    return std::string(reference.path) + ", offset " + std::to_string(reference.position);
}

// The conversions separated by spaces, or "none".
std::string conversions_text(const WrittenConversions& conversions)
{
    // An empty list reads "none", so a finding never shows a gap where conversions go, as in
    // "conversions none here, %d in EN".
    if (conversions.empty()) return "none";
    std::string written;
    for (const std::string_view conversion : conversions) {
        if (!written.empty()) written += ' ';
        written += conversion;
    }
    return written;
}

// What a conversion reads from the argument list, for the hint on one
// written with a space after its '%'.
const char* what_it_reads(char conversion)
{
    // Only c, s, p and n get their own wording; any other conversion letter falls to "reads a
    // number".
    switch (conversion) {
    case 'c': return "reads a character";
    case 's': return "reads a string";
    case 'p': return "reads a pointer";
    case 'n': return "writes through a pointer";
    default: return "reads a number";
    }
}

// "%n at byte 8".
std::string written_at_text(WrittenAt at) { return std::string(at.written) + " at byte " + std::to_string(at.offset + 1); }

} // namespace

std::string repeated_finding_text(std::uint16_t message_id, std::size_t times, PlaceKind place,
                                  std::uint64_t first_position)
{
    return id_text(message_id) + ": given " + (times == 2 ? std::string("twice") : std::to_string(times) + " times")
           + ", first at " + place_text(place, first_position) + "; only the first is used, remove this one";
}

std::string only_here_finding_text(std::uint16_t message_id, std::string_view reference_code,
                                   std::string_view reference_file)
{
    // With no reference file name the parentheses are left out, so the text reads "not in EN;
    // remove it, or add it to EN first".
    const std::string file = reference_file.empty() ? "" : " (" + std::string(reference_file) + ")";
    return id_text(message_id) + ": not in " + std::string(reference_code) + file + "; remove it, or add it to "
           + std::string(reference_code) + " first";
}

std::string missing_finding_text(std::uint16_t message_id, std::string_view language_name)
{
    return id_text(message_id) + ": missing from " + std::string(language_name)
           + "; add a translation of this message there";
}

std::string bad_percent_finding_text(std::uint16_t message_id, WrittenAt bad)
{
    // The bad sequence is quoted and placed from 1: offset 0 is told as byte 1.
    return id_text(message_id) + ": \"" + std::string(bad.written) + "\" at byte " + std::to_string(bad.offset + 1)
           + " starts no conversion; write %% for a percent sign";
}

std::string positional_finding_text(std::uint16_t message_id, const WrittenConversions& positionals,
                                    std::string_view reference_code, const WrittenConversions* reference_conversions)
{
    std::string advice;
    // The advice follows what is known of the reference. With no reference conversions, the text
    // asks for arguments in program order. With an empty list, it asks for a text without
    // conversions. Otherwise it lists the reference's order to keep.
    if (reference_conversions == nullptr) {
        advice = "write the conversions without their \"N$\", in the order the program passes its arguments";
    } else if (reference_conversions->empty()) {
        advice = std::string(reference_code) + "'s message has no conversion: write the text without them";
    } else {
        advice = "keep " + std::string(reference_code) + "'s order of conversions, "
                 + conversions_text(*reference_conversions) + ", and reword the text around them";
    }
    // The verb agrees with the count, so a single positional reads "is a positional argument".
    const char* what = positionals.size() == 1 ? " is a positional argument" : " are positional arguments";
    return id_text(message_id) + ": " + conversions_text(positionals) + what
           + ", which the DOS C library does not have (printf starts no conversion there); " + advice;
}

std::string reference_percent_n_finding_text(std::uint16_t message_id, std::span<const WrittenAt> percent_ns)
{
    std::string places;
    for (const WrittenAt at : percent_ns) {
        // Places are joined by commas, and "make" replaces "makes" for more than one, as in "%n at
        // byte 3, %n at byte 9 make printf write".
        if (!places.empty()) places += ", ";
        places += written_at_text(at);
    }
    return id_text(message_id) + ": " + places + (percent_ns.size() > 1 ? " make" : " makes")
           + " printf write through a pointer argument, a risk to the program's memory that only the "
             "program can remove; translations keep it in its place among the conversions";
}

std::string percent_n_finding_text(std::uint16_t message_id, WrittenAt percent_n)
{
    return id_text(message_id) + ": " + written_at_text(percent_n) + " makes printf write through its argument; remove it";
}

std::string conversions_finding_text(std::uint16_t message_id, const WrittenConversions& here,
                                     const WrittenConversions& there, const ReferencePlace& reference,
                                     std::span<const SpacedConversion> spaced)
{
    std::string hint;
    for (const SpacedConversion& conversion : spaced) {
        // The first spaced conversion opens the hint with "; " and later ones follow after ", ".
        // The %% advice is added once, and only when at least one spaced conversion was given.
        hint += hint.empty() ? "; \"" : ", \"";
        hint += std::string(conversion.written) + "\" " + what_it_reads(conversion.conversion);
    }
    if (!hint.empty()) hint += ": write %% for a percent sign";
    return id_text(message_id) + ": conversions " + conversions_text(here) + " here, " + conversions_text(there)
           + " in " + std::string(reference.code) + " (" + reference_place_text(reference) + ")" + hint;
}

std::string undefined_byte_text(std::uint16_t message_id, unsigned char byte, std::size_t offset,
                                std::string_view code_page, CodePageOrigin origin)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    const std::string page(code_page);
    const bool from_line = origin == CodePageOrigin::charset_line;
    // The place in the text is told from 1, and origin chooses both the naming clause and the
    // matching advice.
    return std::string(message_id_text(message_id).chars) + ": byte " + hex + " at byte " + std::to_string(offset + 1) +
           " is not a character of " + page +
           (from_line ? ", the source's declared code page" : ", the code page given with --charset") +
           ": the program shows no letter for it; write the character in " + page +
           (from_line ? ", or correct the charset line" : ", or give the texts' code page with --charset");
}

std::string utf8_language_text(std::uint16_t message_id)
{
    // This wording is told once for a language, at the first message whose texts look like UTF-8.
    return std::string(message_id_text(message_id).chars) +
           ": this language's texts look like UTF-8 (from this message on): the program shows its texts in a DOS "
           "code page, where these bytes show as other characters; compile them from a source in the code page";
}

std::string utf8_message_text(std::uint16_t message_id)
{
    return std::string(message_id_text(message_id).chars) +
           ": this text looks like UTF-8, unlike the language's other texts: the program shows its texts in a DOS "
           "code page, where these bytes show as other characters; write it in the code page of the others";
}

std::string cut_line_text(char stop, std::size_t bytes_after)
{
    // One byte reads "1 byte"; any other count, 0 included, takes "bytes".
    const std::string lost = std::to_string(bytes_after) + (bytes_after == 1 ? " byte" : " bytes");
    // A NUL gets only the advice to remove it. A CR also gets line-end advice, since a file whose
    // lines end in CR alone reads as one cut line.
    if (stop == '\0') {
        return "this line holds a NUL byte, and kaldrun reads nothing after it: the " + lost +
               " after it would be lost; remove it";
    }
    return "this line holds a carriage return (CR) that does not end it, and kaldrun reads nothing after it: the " +
           lost +
           " after it would be lost; remove it, or, if the file's lines end in CR alone, save it with CR LF or LF "
           "line ends";
}
