/*
 * Renders a finding as one line of text: the message's bytes go through readable_text and the code
 * page, while each copy of the finding's path in it stays as written.
 */
#include "check/finding_text.h"

#include <cinttypes>
#include <string>

std::string readable_message(const Finding& finding, const CodePage* code_page)
{
    std::string_view message = finding.message;
    const std::string_view path = finding.path;
    std::string readable;
    for (;;) {
        // An empty path would match at offset 0 forever without consuming anything, so it is never
        // searched for and the whole message is shown at once.
        const std::size_t at = path.empty() ? std::string_view::npos : message.find(path);
        readable += readable_text(message.substr(0, at), code_page);
        if (at == std::string_view::npos) return readable;
        readable += path;
        message.remove_prefix(at + path.size());
    }
}

void write_finding_line(std::FILE* out, const Finding& finding, const CodePage* code_page)
{
    std::fwrite(finding.path.data(), 1, finding.path.size(), out);
    if (finding.position != 0) std::fprintf(out, ":%" PRIu64, finding.position);
    std::fprintf(out, ": %s: ", severity_text(finding.severity));
    const std::string message = readable_message(finding, code_page);
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
}
