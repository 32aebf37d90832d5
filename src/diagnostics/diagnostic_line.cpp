/*
 * Builds the text of the companion tools' diagnostics. diagnostic_place forms the location prefix,
 * diagnostic_line joins tool, place, level word and text into one line ending in a newline, and
 * with_system_reason adds the system's words for an error number.
 */
#include "diagnostics/diagnostic_line.h"

#include "platform/system_error.h"

std::string diagnostic_place(std::string_view path, std::uint64_t line)
{
    // An empty place makes diagnostic_line write "TOOL: error: text".
    if (path.empty()) return {};
    std::string place(path);
    if (line != 0) {
        place.push_back(':');
        place.append(std::to_string(line));
    }
    place.append(": ");
    return place;
}

std::string diagnostic_line(std::string_view tool, std::string_view place, DiagnosticLevel level,
                            std::string_view text)
{
    const char* const level_word = level == DiagnosticLevel::error     ? "error: "
                                   : level == DiagnosticLevel::warning ? "warning: "
                                                                       : "note: ";
    std::string line;
    // The 12 covers ": " (2), the longest level word "warning: " (9) and the newline (1).
    line.reserve(tool.size() + place.size() + text.size() + 12);
    line.append(tool);
    line.append(": ");
    line.append(place);
    line.append(level_word);
    line.append(text);
    line.push_back('\n');
    return line;
}

std::string with_system_reason(std::string_view what, int error)
{
    std::string text(what);
    text.append(": ");
    text.append(system_reason(error));
    return text;
}
