/*
 * Finds the printf conversions in a message text and compares what arguments two texts'
 * conversions take. scan_format walks the text once, recording each conversion's offset, length,
 * length modifier, conversion character and whether its width or precision is a '*', and records
 * every other '%' as a bad percent. positional_length is a separate lookahead from one bad '%'
 * that measures a "%N$" conversion. append_arguments turns conversions into the argument types
 * they consume, and same_arguments compares two such lists, so flags, digits and precision never
 * count.
 */
#include "check/printf_format.h"

namespace {

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_length_modifier(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'F' || c == 'N'; }

// Leaves argument_class untouched and returns false for any byte that is not a conversion
// character.
bool class_of(char conversion, ArgumentClass& argument_class)
{
    switch (conversion) {
    case 'd': case 'i': argument_class = ArgumentClass::signed_integer; return true;
    case 'o': case 'u': case 'x': case 'X': argument_class = ArgumentClass::unsigned_integer; return true;
    case 'c': argument_class = ArgumentClass::character; return true;
    case 's': argument_class = ArgumentClass::string; return true;
    case 'p': argument_class = ArgumentClass::pointer; return true;
    case 'n': argument_class = ArgumentClass::count; return true;
    case 'e': case 'E': case 'f': case 'g': case 'G': argument_class = ArgumentClass::floating; return true;
    default: return false;
    }
}

// Skips a width or precision at i: digits, or one '*'. Returns whether it was a '*'.
bool skip_number(std::string_view text, std::size_t& i)
{
    if (i < text.size() && text[i] == '*') {
        ++i;
        return true;
    }
    while (i < text.size() && is_digit(text[i])) ++i;
    return false;
}

} // namespace

FormatScan scan_format(std::string_view text)
{
    FormatScan scan;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t j = i + 1;
        // "%%" is passed over whole and recorded nowhere, since it takes no argument.
        if (j < text.size() && text[j] == '%') {
            i = j + 1;
            continue;
        }
        Conversion conversion;
        conversion.offset = start;
        while (j < text.size() && is_flag(text[j])) ++j;
        // Width digits are skipped and not kept, so "%5d" and "%d" scan alike except in length.
        conversion.star_width = skip_number(text, j);
        if (j < text.size() && text[j] == '.') {
            ++j;
            conversion.star_precision = skip_number(text, j);
        }
        // At most one length modifier is read: in "%lld" the second 'l' is taken as the conversion
        // character, which fails, so "%ll" becomes a bad percent.
        if (j < text.size() && is_length_modifier(text[j])) conversion.length_modifier = text[j++];

        ArgumentClass argument_class;
        if (j < text.size() && class_of(text[j], argument_class)) {
            conversion.conversion = text[j];
            conversion.length = j + 1 - start;
            scan.conversions.push_back(conversion);
            i = j + 1;
        } else if (j < text.size() && text[j] == '%') {
            // The library reads "%5%" whole, as a percent sign with flags,
            // width, precision or length that mean nothing: going on after
            // its first '%' would read its second one as the start of a
            // conversion that printf never sees ("%#%e" holds no %e).
            scan.bad_percents.push_back({start, j + 1 - start});
            i = j + 1;
        } else {
            // The breaking byte is included unless the text ended first: "ab%" gives a bad percent
            // at offset 2 of length 1.
            const std::size_t end = j < text.size() ? j + 1 : j;
            scan.bad_percents.push_back({start, end - start});
            // Scanning resumes just after the '%': "%1$s" gives the bad percent "%1$" (offset 0,
            // length 3), and "1$s" is then read as plain text.
            i = start + 1;
        }
    }
    return scan;
}

std::size_t positional_length(std::string_view text, std::size_t offset)
{
    // Digits, then '$': the "N$" of an argument number.
    const auto skip_argument_number = [text](std::size_t& i) {
        std::size_t j = i;
        while (j < text.size() && is_digit(text[j])) ++j;
        if (j == i || j >= text.size() || text[j] != '$') return false;
        i = j + 1;
        return true;
    };
    // Digits, or '*' with an optional argument number of its own.
    const auto skip_field = [text, &skip_argument_number](std::size_t& i) {
        if (i < text.size() && text[i] == '*') {
            ++i;
            // The star's own argument number is optional, so its result is not needed.
            skip_argument_number(i);
            return;
        }
        while (i < text.size() && is_digit(text[i])) ++i;
    };
    if (offset >= text.size() || text[offset] != '%') return 0;
    std::size_t i = offset + 1;
    if (!skip_argument_number(i)) return 0;
    const std::size_t number_end = i;
    while (i < text.size() && is_flag(text[i])) ++i;
    skip_field(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        skip_field(i);
    }
    if (i < text.size() && is_length_modifier(text[i])) ++i;
    ArgumentClass argument_class;
    if (i < text.size() && class_of(text[i], argument_class)) return i + 1 - offset;
    // "%1$-*3$.2lf" reaches this point only without a conversion character; with its 'f' it
    // returns 11 above.
    return number_end - offset;
}

ArgumentType argument_of(const Conversion& conversion)
{
    ArgumentType type;
    // Every Conversion from scan_format holds a conversion character class_of accepts, so the
    // result is not checked.
    class_of(conversion.conversion, type.argument_class);
    type.length_modifier = conversion.length_modifier;
    return type;
}

void append_arguments(const std::vector<Conversion>& conversions, std::vector<ArgumentType>& arguments)
{
    // A '*' takes a plain int, with no length modifier.
    const ArgumentType star{ArgumentClass::signed_integer, '\0'};
    for (const Conversion& conversion : conversions) {
        if (conversion.star_width) arguments.push_back(star);
        if (conversion.star_precision) arguments.push_back(star);
        arguments.push_back(argument_of(conversion));
    }
}

bool same_arguments(const std::vector<Conversion>& first, const std::vector<Conversion>& second)
{
    std::vector<ArgumentType> first_arguments;
    std::vector<ArgumentType> second_arguments;
    append_arguments(first, first_arguments);
    append_arguments(second, second_arguments);
    // Only class and length modifier are compared, in order: "%*d" and "%d %d" both take two ints
    // and count as the same.
    return first_arguments == second_arguments;
}
