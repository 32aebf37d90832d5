// Findings as lines of text, in the form editors and CI parse:
//   NLS/TANGLOR.FR:9: error: 2.5: conversions %s %u here, %u %s in EN (NLS/TANGLOR.EN:12)
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"

#include <cstdio>

// Writes "path:position: severity: message\n"; a finding about the whole
// file (position 0) as "path: severity: message\n". The message is written
// as readable_text shows it through code_page, the code page of the file
// that the finding's path names (nullptr when it is not known: each byte
// from 0x80 up as \xNN), so that every line is UTF-8; the path is written
// as it is.
void write_finding_line(std::FILE* out, const Finding& finding, const CodePage* code_page);
