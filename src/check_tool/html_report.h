// kaldrun-check's translation status page: one self-contained HTML file
// (its style inline, no script, no font or image from elsewhere) with a
// section for each language: a bar of its translated, erroneous and missing
// messages, the counts, and a table of its messages beside English's with
// each finding at its message.
#pragma once

#include "check_tool/check_report.h"

#include <string>
#include <string_view>

// text with '&', '<', '>', '"' and '\'' as HTML's character references, so
// that it reads as text in an element and in a quoted attribute value.
std::string html_escaped(std::string_view text);

// The whole page of report, whose languages hold their messages (kept by
// the check for this page). Texts from a source are shown in UTF-8 through
// its code page as readable_text shows them. Each language's section has
// the lower-case code as its id ("fr"), so that "page.html#fr" opens it.
std::string html_status_page(const CheckReport& report);

// The bytes every page begins with, its generator named: the mark by which
// kaldrun-check knows a file it may replace with a new page.
extern const char status_page_opening[];
