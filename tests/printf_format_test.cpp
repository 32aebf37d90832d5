// The printf conversion scanner: which texts hold which conversions, and
// which pairs of texts take the same arguments.

#include "check/printf_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The conversions of a text as written, each followed by '|', then "bad:" and
// each bad '%' as written: "%d|%5s|bad:%y|".
std::string scanned(std::string_view text)
{
    const FormatScan scan = scan_format(text);
    std::string result;
    for (const Conversion& c : scan.conversions) result += std::string(text.substr(c.offset, c.length)) + "|";
    if (!scan.bad_percents.empty()) result += "bad:";
    for (const BadPercent& b : scan.bad_percents) result += std::string(text.substr(b.offset, b.length)) + "|";
    return result;
}

struct FormatCase {
    const char* text;
    const char* expected;
};

TEST(ScanFormat, FindsConversionsAndBadPercents)
{
    const FormatCase cases[] = {
        {"no conversion", ""},
        {"%d %i %o %u %x %X %c %s %p %n", "%d|%i|%o|%u|%x|%X|%c|%s|%p|%n|"},
        {"%e %E %f %g %G", "%e|%E|%f|%g|%G|"},
        {"%-5d %+d % d %#x %05d %-+ #0d", "%-5d|%+d|% d|%#x|%05d|%-+ #0d|"},
        {"%*d %.*f %*.*s %.3s %10.2e %.f", "%*d|%.*f|%*.*s|%.3s|%10.2e|%.f|"},
        {"%hd %ld %Lf %Fs %Np %lu", "%hd|%ld|%Lf|%Fs|%Np|%lu|"},
        {"100%% sure", ""},
        {"%%d is not one", ""},
        {"%%%d", "%d|"},
        {"lone at the end %", "bad:%|"},
        {"50% and", "bad:% a|"},   // "% " is a flag, then 'a' is no conversion
        {"50% done", "% d|"},      // a space is a flag: this is a conversion
        {"%y", "bad:%y|"},
        {"%1$s", "bad:%1$|"},
        {"%hld", "bad:%hl|"},
        {"%5", "bad:%5|"},
        {"%-", "bad:%-|"},
        {"%.", "bad:%.|"},
        {"%**d", "bad:%**|"},
        {"%y%d", "%d|bad:%y|"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(scanned(c.text), c.expected) << c.text;
}

struct PairCase {
    const char* reference;
    const char* translation;
    bool same;
};

TEST(SameArguments, ComparesTypesInOrder)
{
    const PairCase cases[] = {
        {"%s %u", "%s %u", true},
        {"%x", "%u", true},           // both unsigned
        {"%X %o", "%u %x", true},
        {"%d", "%i", true},
        {"%5.2f", "%g", true},
        {"%e", "%-10.3E", true},
        {"%s", "%20s", true},
        {"100%% %d", "%d pour 100%%", true},
        {"none", "aucun", true},
        {"%s %u", "%u %s", false},    // order matters
        {"%s", "%s %s", false},       // number
        {"%s %s", "%s", false},
        {"%d", "%ld", false},         // length modifiers differ
        {"%ld", "%hd", false},
        {"%f", "%Lf", false},
        {"%s", "%Fs", false},
        {"%p", "%Np", false},
        {"%d", "%u", false},          // signed and unsigned
        {"%c", "%d", false},
        {"%s", "%p", false},
        {"%d", "%f", false},
        {"%*d", "%d", false},         // the '*' takes an int
        {"%*d", "%d %d", true},
        {"%.*s", "%d %s", true},
        {"%*.*f", "%d %d %f", true},
        {"%n", "%d", false},
        {"%d", "%1$d", false},        // no positional arguments
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(same_arguments(scan_format(c.reference).conversions, scan_format(c.translation).conversions), c.same)
            << c.reference << " / " << c.translation;
    }
}

} // namespace
