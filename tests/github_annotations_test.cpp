// The escapes of GitHub Actions workflow commands: a byte left as it is
// would end the command's line or a property early, or read as an escape.
#include "check_tool/github_annotations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct EscapeCase {
    std::string text;
    std::string as_message;
    std::string as_property;
};

TEST(GithubAnnotations, EscapesEachSpecialByteAndNothingElse)
{
    const EscapeCase cases[] = {
        {"plain text 1.0", "plain text 1.0", "plain text 1.0"},
        {"%s 100%", "%25s 100%25", "%25s 100%25"},
        {"%25", "%2525", "%2525"},
        {"a\r\nb", "a%0D%0Ab", "a%0D%0Ab"},
        {"NLS/TANGLOR.EN:3", "NLS/TANGLOR.EN:3", "NLS/TANGLOR.EN%3A3"},
        {"a,b::c", "a,b::c", "a%2Cb%3A%3Ac"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"", "", ""},
    };
    for (const EscapeCase& each : cases) {
        EXPECT_EQ(github_message_escaped(each.text), each.as_message) << each.text;
        EXPECT_EQ(github_property_escaped(each.text), each.as_property) << each.text;
    }
}

std::string written_finding(const Finding& finding, const char* prefix)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    write_github_finding(out, finding, nullptr, prefix);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// A finding of a line names it; one of the file as a whole, or one placed
// by a byte offset (a catalogue's), names no line, which GitHub would take
// for a line of the file.
TEST(GithubAnnotations, NamesTheLineOnlyOfAFindingOnALine)
{
    Finding finding;
    finding.path = "NLS/TANGLOR.FR";
    finding.position = 9;
    finding.severity = Severity::warning;
    finding.check = CheckName::trailing_space;
    finding.message = "1.0: x\xE9";
    EXPECT_EQ(written_finding(finding, "p,q/"),
              "::warning file=p%2Cq/NLS/TANGLOR.FR,line=9,title=trailing-space::1.0: x\\xE9\n");
    finding.place = PlaceKind::offset;
    finding.severity = Severity::error;
    EXPECT_EQ(written_finding(finding, ""), "::error file=NLS/TANGLOR.FR,title=trailing-space::1.0: x\\xE9\n");
}

} // namespace
