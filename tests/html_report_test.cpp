// The status page's escaping: a message text is the translator's, and any
// byte of it that HTML reads as markup would break or inject into the page.
#include "check_tool/html_report.h"

#include <gtest/gtest.h>

TEST(HtmlReport, EscapesMarkupAndQuotesOnly)
{
    EXPECT_EQ(html_escaped("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;");
    EXPECT_EQ(html_escaped("&amp;"), "&amp;amp;");
    EXPECT_EQ(html_escaped("caf\xC3\xA9 100%"), "caf\xC3\xA9 100%");
}
