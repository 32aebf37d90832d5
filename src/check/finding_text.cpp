#include "check/finding_text.h"

#include <cinttypes>
#include <string>

void write_finding_line(std::FILE* out, const Finding& finding, const CodePage* code_page)
{
    std::fwrite(finding.path.data(), 1, finding.path.size(), out);
    if (finding.position != 0) std::fprintf(out, ":%" PRIu64, finding.position);
    std::fprintf(out, ": %s: ", severity_text(finding.severity));
    const std::string message = readable_text(finding.message, code_page);
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
}
