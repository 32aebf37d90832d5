/*
 * Turns findings and notices into GitHub Actions workflow command lines written to a stream. One
 * escaping routine serves both message text and property values, adding the ':' and ',' escapes
 * only for properties, and each command is built whole in a string before one write.
 */
#include "check_tool/github_annotations.h"

#include "check/finding_text.h"

#include <cinttypes>

namespace {

// Appends text to into with the escapes of a message, and with those of a
// property value too when property is set.
void append_escaped(std::string& into, std::string_view text, bool property)
{
    // Each byte is looked at once, so the '%' of an inserted %0A is never escaped again.
    for (const char byte : text) {
        switch (byte) {
        case '%': into += "%25"; break;
        case '\r': into += "%0D"; break;
        case '\n': into += "%0A"; break;
        case ':':
            if (property) into += "%3A";
            else into += byte;
            break;
        case ',':
            if (property) into += "%2C";
            else into += byte;
            break;
        default: into += byte; break;
        }
    }
}

std::string prefixed_path(std::string_view path, std::string_view path_prefix)
{
    return std::string(path_prefix) + std::string(path);
}

// Writes the bytes as they are, with no format string, so a '%' in a path or message is never read
// as a printf directive.
void write_line(std::FILE* out, const std::string& line) { std::fwrite(line.data(), 1, line.size(), out); }

} // namespace

std::string github_message_escaped(std::string_view text)
{
    std::string escaped;
    append_escaped(escaped, text, false);
    return escaped;
}

std::string github_property_escaped(std::string_view text)
{
    std::string escaped;
    append_escaped(escaped, text, true);
    return escaped;
}

void write_github_finding(std::FILE* out, const Finding& finding, const CodePage* code_page,
                          std::string_view path_prefix)
{
    std::string line = "::";
    line += severity_text(finding.severity);
    line += " file=" + github_property_escaped(prefixed_path(finding.path, path_prefix));
    // Position 0, or a place that is not a line, leaves out line=, so the annotation falls on the
    // file as a whole; a line finding at 9 gets ",line=9".
    if (finding.position != 0 && finding.place == PlaceKind::line) {
        line += ",line=" + std::to_string(finding.position);
    }
    line += ",title=" + github_property_escaped(check_name_text(finding.check));
    // The message takes only the message escapes: its ':' and ',' stay as they are, since only
    // "::" before it ends the properties.
    line += "::" + github_message_escaped(readable_message(finding, code_page)) + "\n";
    write_line(out, line);
}

void write_github_notice(std::FILE* out, std::string_view path, std::string_view path_prefix, std::string_view text)
{
    // A notice carries no line and no title, so it is shown on the file as a whole.
    write_line(out, "::notice file=" + github_property_escaped(prefixed_path(path, path_prefix)) + "::"
                        + github_message_escaped(text) + "\n");
}
