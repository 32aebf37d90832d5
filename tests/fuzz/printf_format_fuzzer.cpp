// Fuzzes scan_format with any bytes, against a model written apart from it: a
// state machine that reads one byte at a time from each '%'.
//
// Properties: no crash or sanitizer report; the conversions and the bad '%'s
// are exactly the model's (offset, length, conversion, length modifier, '*'
// width and precision); every conversion lies inside the text, starts with
// '%' and ends with its conversion character; a text's conversions take the
// same arguments as themselves, one per conversion and one per '*'; a
// positional conversion at a bad '%' covers it and holds no other '%'.

#include "fuzz_check.h"

#include "check/printf_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where the model is inside one conversion.
enum class State { after_percent, flags, width, width_star, point, precision, precision_star, length };

// percent_sign is "%%"; percent_with_fields a '%' after flags, width,
// precision or length ("%5%"), read whole and reported as a bad '%'.
enum class Step { go_on, conversion, percent_sign, percent_with_fields, broken };

bool in(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// One byte's effect on the state.
Step step(State& state, char c)
{
    const bool before_width = state == State::after_percent || state == State::flags;
    if (in(c, "diouxXcspneEfgG")) return Step::conversion;
    if (c == '%') return state == State::after_percent ? Step::percent_sign : Step::percent_with_fields;
    if (state == State::length) return Step::broken;
    if (in(c, "hlLFN")) {
        state = State::length;
        return Step::go_on;
    }
    if (c == '.') {
        if (state == State::point || state == State::precision || state == State::precision_star) return Step::broken;
        state = State::point;
        return Step::go_on;
    }
    if (c == '*') {
        if (before_width) state = State::width_star;
        else if (state == State::point) state = State::precision_star;
        else return Step::broken;
        return Step::go_on;
    }
    if (c >= '0' && c <= '9') {
        if (c == '0' && before_width) state = State::flags;  // '0' before any width digit is a flag
        else if (before_width || state == State::width) state = State::width;
        else if (state == State::point || state == State::precision) state = State::precision;
        else return Step::broken;
        return Step::go_on;
    }
    if (in(c, "-+ #")) {
        if (!before_width) return Step::broken;
        state = State::flags;
        return Step::go_on;
    }
    return Step::broken;
}

struct ModelScan {
    std::vector<Conversion> conversions;
    std::vector<BadPercent> bad_percents;
};

ModelScan model_scan(std::string_view text)
{
    ModelScan scan;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        State state = State::after_percent;
        Conversion conversion;
        conversion.offset = i;
        std::size_t j = i + 1;
        Step result = Step::broken;
        for (; j < text.size(); ++j) {
            result = step(state, text[j]);
            if (state == State::width_star) conversion.star_width = true;
            if (state == State::precision_star) conversion.star_precision = true;
            if (state == State::length && conversion.length_modifier == '\0') conversion.length_modifier = text[j];
            if (result != Step::go_on) break;
        }
        if (j == text.size()) {
            scan.bad_percents.push_back({i, j - i});
            ++i;
        } else if (result == Step::percent_sign) {
            i = j + 1;
        } else if (result == Step::percent_with_fields) {
            scan.bad_percents.push_back({i, j + 1 - i});
            i = j + 1;
        } else if (result == Step::conversion) {
            conversion.conversion = text[j];
            conversion.length = j + 1 - i;
            scan.conversions.push_back(conversion);
            i = j + 1;
        } else {
            scan.bad_percents.push_back({i, j + 1 - i});
            ++i;
        }
    }
    return scan;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap block of exactly the input's size: a read past the text is caught.
    const std::vector<char> bytes(data, data + size);
    const std::string_view text(bytes.data(), bytes.size());

    const FormatScan scan = scan_format(text);
    const ModelScan model = model_scan(text);

    FUZZ_CHECK(scan.conversions.size() == model.conversions.size());
    for (std::size_t k = 0; k < scan.conversions.size(); ++k) {
        const Conversion& got = scan.conversions[k];
        const Conversion& want = model.conversions[k];
        FUZZ_CHECK(got.offset == want.offset && got.length == want.length);
        FUZZ_CHECK(got.conversion == want.conversion && got.length_modifier == want.length_modifier);
        FUZZ_CHECK(got.star_width == want.star_width && got.star_precision == want.star_precision);
        FUZZ_CHECK(got.offset + got.length <= text.size() && text[got.offset] == '%');
        FUZZ_CHECK(text[got.offset + got.length - 1] == got.conversion);
    }
    FUZZ_CHECK(scan.bad_percents.size() == model.bad_percents.size());
    for (std::size_t k = 0; k < scan.bad_percents.size(); ++k) {
        FUZZ_CHECK(scan.bad_percents[k].offset == model.bad_percents[k].offset);
        FUZZ_CHECK(scan.bad_percents[k].length == model.bad_percents[k].length);
    }

    // A positional conversion at a bad '%' covers that bad '%' ("%2$") and
    // holds no other '%', so the scan, which goes on after its '%', finds
    // nothing inside it.
    for (const BadPercent& bad : scan.bad_percents) {
        const std::size_t length = positional_length(text, bad.offset);
        if (length == 0) continue;
        FUZZ_CHECK(bad.offset + length <= text.size() && length >= bad.length);
        FUZZ_CHECK(text.substr(bad.offset + 1, length - 1).find('%') == std::string_view::npos);
    }

    std::vector<ArgumentType> arguments;
    append_arguments(scan.conversions, arguments);
    std::size_t stars = 0;
    for (const Conversion& conversion : scan.conversions) stars += conversion.star_width + conversion.star_precision;
    FUZZ_CHECK(arguments.size() == scan.conversions.size() + stars);
    FUZZ_CHECK(same_arguments(scan.conversions, scan.conversions));
    return 0;
}
