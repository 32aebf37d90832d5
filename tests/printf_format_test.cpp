// The printf conversion scanner: which texts hold which conversions, and
// which pairs of texts take the same arguments.

#include "check/printf_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <regex>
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

// A percent sign written with flags, width, precision or length is read whole,
// up to its second '%', and what follows it is plain text: read from the byte
// after its first '%', "%#%e" would hold a %e that printf never sees.
TEST(ScanFormat, ReadsPercentSignWithFieldsWhole)
{
    const FormatCase cases[] = {
        {"%5%", "bad:%5%|"},
        {"%#%e", "bad:%#%|"},
        {"%-%", "bad:%-%|"},
        {"%.2%", "bad:%.2%|"},
        {"%l%", "bad:%l%|"},
        {"%*%", "bad:%*%|"},
        {"%-08.3h%d", "bad:%-08.3h%|"},
        {"% %s", "bad:% %|"},
        {"%5%%d", "%d|bad:%5%|"},    // the pair after it is a conversion of its own
        {"%5%%%", "bad:%5%|"},       // and a "%%" after it stays a percent sign
        {"%.%5%", "bad:%.%|%|"},     // "%.%", '5', then a lone '%'
        {"%.%%5%", "bad:%.%|%5%|"},
        {"%5%5", "bad:%5%|"},
        {"100%%", ""},
        {"%%%d", "%d|"},
        {"%%%", "bad:%|"},
        {"%", "bad:%|"},
        {"%5%y%d", "%d|bad:%5%|"},   // the 'y' after it is plain text
        {"%hl%d", "%d|bad:%hl|"},    // a second length breaks it before the '%'
    };
    for (const FormatCase& c : cases) EXPECT_EQ(scanned(c.text), c.expected) << c.text;
}

// A model of the documented grammar, written as one regular expression for
// what may follow a '%' before its conversion character:
//   [flags][width][.precision][length]
// The longest such run is taken, as the library reads it from left to right.
// Then the next byte decides: a conversion character ends a conversion; '%'
// ends a percent sign ("%%" alone is no finding, "%5%" is one, read whole);
// anything else, or the end of the text, leaves a '%' that starts none, and
// reading goes on at the byte after that '%'.
struct ModelItem {
    bool bad = false;
    std::size_t offset = 0;
    std::size_t length = 0;
    char conversion = '\0';
    char length_modifier = '\0';
    bool star_width = false;
    bool star_precision = false;
    bool operator==(const ModelItem&) const = default;
};

std::vector<ModelItem> model_scan(const std::string& text)
{
    static const std::regex fields(R"(%([-+ #0]*)(\*|[0-9]*)(\.(\*|[0-9]*))?([hlLFN]?))");
    const std::string conversion_characters = "diouxXcspneEfgG";
    std::vector<ModelItem> items;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        std::smatch match;
        const bool matched =
            std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(i), text.cend(), match, fields,
                              std::regex_constants::match_continuous);
        EXPECT_TRUE(matched);  // "%" alone matches
        const std::size_t after = i + static_cast<std::size_t>(match.length(0));
        if (after == text.size()) {
            items.push_back({.bad = true, .offset = i, .length = after - i});
            ++i;
            continue;
        }
        const char next = text[after];
        if (next == '%') {
            if (after > i + 1) items.push_back({.bad = true, .offset = i, .length = after + 1 - i});
            i = after + 1;
        } else if (conversion_characters.find(next) != std::string::npos) {
            const std::string length = match[5].str();
            items.push_back({.offset = i,
                             .length = after + 1 - i,
                             .conversion = next,
                             .length_modifier = length.empty() ? '\0' : length[0],
                             .star_width = match[2].str() == "*",
                             .star_precision = match[4].str() == "*"});
            i = after + 1;
        } else {
            items.push_back({.bad = true, .offset = i, .length = after + 1 - i});
            ++i;
        }
    }
    return items;
}

// The reader's findings in the model's terms: conversions and bad '%'s merged
// in the order of the '%' each starts at.
std::vector<ModelItem> reader_scan(const std::string& text)
{
    const FormatScan scan = scan_format(text);
    std::vector<ModelItem> items;
    for (const Conversion& c : scan.conversions) {
        items.push_back({.offset = c.offset,
                         .length = c.length,
                         .conversion = c.conversion,
                         .length_modifier = c.length_modifier,
                         .star_width = c.star_width,
                         .star_precision = c.star_precision});
    }
    for (const BadPercent& b : scan.bad_percents) items.push_back({.bad = true, .offset = b.offset, .length = b.length});
    std::stable_sort(items.begin(), items.end(),
                     [](const ModelItem& a, const ModelItem& b) { return a.offset < b.offset; });
    return items;
}

std::string described(const std::string& text, const std::vector<ModelItem>& items)
{
    std::string result;
    for (const ModelItem& item : items) {
        result += (item.bad ? "bad " : "") + text.substr(item.offset, item.length) + " at "
                  + std::to_string(item.offset);
        if (!item.bad) {
            result += std::string(" [") + item.conversion + (item.length_modifier ? item.length_modifier : '-')
                      + (item.star_width ? "*w" : "") + (item.star_precision ? "*p" : "") + "]";
        }
        result += "; ";
    }
    return result;
}

TEST(ScanFormat, AgreesWithGrammarModelOnRandomTexts)
{
    // Every byte the grammar gives a meaning to, a few that it gives none,
    // and '%' four times over so that most texts hold several.
    const std::string alphabet = "%%%%-+ #019.*hlLNFdiuxXocspnefgEGaz";
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> size(1, 12);
    int disagreements = 0;
    for (int round = 0; round < 10000 && disagreements < 10; ++round) {
        std::string text;
        for (int n = size(random); n > 0; --n) text += alphabet[pick(random)];
        const std::vector<ModelItem> expected = model_scan(text);
        const std::vector<ModelItem> actual = reader_scan(text);
        if (expected != actual) {
            ++disagreements;
            ADD_FAILURE() << "\"" << text << "\"\n  model:  " << described(text, expected)
                          << "\n  reader: " << described(text, actual);
        }
    }
}

struct PositionalCase {
    const char* text;
    std::size_t offset;
    std::size_t length;
};

TEST(PositionalLength, ReadsArgumentNumberAndTheRestOfAConversion)
{
    const PositionalCase cases[] = {
        {"%2$s et %1$s", 0, 4},
        {"%2$s et %1$s", 8, 4},
        {"%12$ld octets", 0, 6},
        {"%1$-*3$.2lf", 0, 11},   // a '*' width with an argument number of its own
        {"%1$.*2$s", 0, 8},
        {"%1$*d", 0, 5},          // a '*' without one
        {"%3$y", 0, 3},           // no conversion character: "%3$" alone
        {"%1$", 0, 3},
        {"%1$%", 0, 3},           // a second '%' never belongs to it
        {"%s", 0, 0},
        {"%$s", 0, 0},            // no argument number
        {"%-1$s", 0, 0},          // a flag before the number: not positional
        {"%1s", 0, 0},
        {"a%1$s", 0, 0},          // no '%' at the offset
        {"%1$s", 4, 0},           // past the end
    };
    for (const PositionalCase& c : cases) {
        EXPECT_EQ(positional_length(c.text, c.offset), c.length) << c.text << " at " << c.offset;
    }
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
