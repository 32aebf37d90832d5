/*
 * Builds the texts the companion tools write for a usage error or for a failed directory change or
 * output write. Each problem is worded once, and every word the user gave passes through
 * quoted_word. usage_error_text turns the parser's UsageError into the two-line usage text; the
 * other problem functions give only the problem, for usage_problem_text to wrap.
 */
#include "cli/usage_messages.h"

#include "codepage/code_page.h"
#include "codepage/utf8.h"
#include "diagnostics/diagnostic_line.h"

namespace {

// Appends byte as "\x" and two upper-case hex digits, the high nibble first: 0x9A gives "\x9A".
void append_hex_byte(std::string& text, unsigned char byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    text.append("\\x");
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0xF]);
}

} // namespace

std::string usage_problem_text(std::string_view tool, std::string_view problem)
{
    std::string text(tool);
    // With tool "kaldrun-po" and problem "unknown option '--x'" this gives "kaldrun-po: unknown
    // option '--x'\nTry 'kaldrun-po --help'.\n"; both lines end in a newline.
    text.append(": ").append(problem).append("\nTry '").append(tool).append(" --help'.\n");
    return text;
}

std::string usage_error_text(std::string_view tool, const UsageError& error)
{
    const std::string option = quoted_word(error.option);
    switch (error.problem) {
    case UsageProblem::unknown_option:
        return usage_problem_text(tool, "unknown option " + option);
    case UsageProblem::needs_value:
        return usage_problem_text(tool, "option " + option + " needs a value");
    case UsageProblem::given_twice:
        return usage_problem_text(tool, "option " + option + " given twice");
    case UsageProblem::takes_no_value:
        return usage_problem_text(tool, "option " + option + " takes no value");
    // UsageProblem::none has no words, so the result is an empty string.
    case UsageProblem::none:
        break;
    }
    return {};
}

std::string quoted_word(std::string_view word)
{
    std::string text = "'";
    // Each branch advances at by the bytes it consumed, so the loop has no step of its own.
    for (std::size_t at = 0; at < word.size();) {
        const auto byte = static_cast<unsigned char>(word[at]);
        if (byte < 0x80) {
            // ASCII controls and DEL are escaped, so a tab shows as "\x09".
            if (byte < 0x20 || byte == 0x7F) append_hex_byte(text, byte);
            else text.push_back(word[at]);
            ++at;
            continue;
        }
        const Utf8Character decoded = decode_utf8(word, at);
        // A byte that starts no valid UTF-8 character is escaped alone. A C1 control is escaped
        // byte by byte, so U+0085 shows as "\xC2\x85".
        if (decoded.length == 0 || (decoded.character >= 0x80 && decoded.character <= 0x9F)) {
            const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
            for (std::size_t i = 0; i < length; ++i) append_hex_byte(text, static_cast<unsigned char>(word[at + i]));
            at += length;
            continue;
        }
        text.append(word.substr(at, decoded.length));
        at += decoded.length;
    }
    text.push_back('\'');
    return text;
}

std::string not_a_language_code_problem(std::string_view word)
{
    return quoted_word(word) + " is not a language code: give its two letters, as fr or PL";
}

std::string unknown_code_page_problem(std::string_view name)
{
    return "unknown code page " + quoted_word(name) + "; the code pages are " + code_page_names();
}

std::string options_exclude_each_other_problem(std::string_view first, std::string_view second)
{
    return "options " + quoted_word(first) + " and " + quoted_word(second) + " exclude each other";
}

std::string option_goes_with_problem(std::string_view option, std::string_view other)
{
    return "option " + quoted_word(option) + " goes with " + quoted_word(other) + " only";
}

std::string cannot_write_results_line(std::string_view tool, int error)
{
    const std::string_view what = "cannot write the results";
    // With error 0 there is no errno value to word, so only the bare problem is used.
    return diagnostic_line(tool, "", DiagnosticLevel::error,
                           error != 0 ? with_system_reason(what, error) : std::string(what));
}

std::string cannot_enter_directory_line(std::string_view tool, std::string_view directory, int error)
{
    return diagnostic_line(tool, diagnostic_place(directory), DiagnosticLevel::error,
                           with_system_reason("cannot change to this directory", error));
}
