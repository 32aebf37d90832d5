// Findings as lines of text, in the form editors and CI parse:
//   NLS/TANGLOR.FR:9: error: 2.5: conversions %s %u here, %u %s in EN (NLS/TANGLOR.EN:12)
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"

#include <cstdio>

#include <string>

// A finding's message as a person reads it, in UTF-8. It is made of ASCII
// words, identifiers, language codes and pieces of message texts, which are
// the bytes of the file that the finding's path names, and may name that
// path, which is the user's own name for it. The pieces are shown as
// readable_text shows them through code_page, the file's code page (nullptr
// when it is not known: each byte from 0x80 up as \xNN); the path, wherever
// the message names it, stays as it is.
std::string readable_message(const Finding& finding, const CodePage* code_page);

// Writes "path:position: severity: message\n"; a finding about the whole
// file (position 0) as "path: severity: message\n". The message is written
// as readable_message shows it, so that every line is UTF-8 (but for a
// path given in another encoding); the path is written as it is.
void write_finding_line(std::FILE* out, const Finding& finding, const CodePage* code_page);
