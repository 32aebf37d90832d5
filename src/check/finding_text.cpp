#include "check/finding_text.h"

#include <cinttypes>

void write_finding_line(std::FILE* out, const Finding& finding)
{
    std::fwrite(finding.path.data(), 1, finding.path.size(), out);
    if (finding.position != 0) std::fprintf(out, ":%" PRIu64, finding.position);
    std::fprintf(out, ": %s: ", severity_text(finding.severity));
    std::fwrite(finding.message.data(), 1, finding.message.size(), out);
    std::fputc('\n', out);
}
