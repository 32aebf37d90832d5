// A small JSON writer for the reports of kaldrun-check and kaldrun-dump
// --check: output is deterministic and valid UTF-8. A finding's message is
// shown through the code page of its file, as a person reads it, with its
// exact bytes beside it when they are not plain ASCII.
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"

#include <cstdio>
#include <string_view>

// Writes bytes as one JSON string, quotes included: valid UTF-8 as it is, a
// byte that is not part of valid UTF-8 as \u00XX of its value (paths, which
// are the user's own names, go through here unchanged).
void write_json_string(std::FILE* out, std::string_view bytes);

// Writes one finding as a JSON object:
// {"path": ..., "line": N (or "offset": N), "severity": ..., "check": ..., "id": "major.minor" or null,
//  "message": ...}
// The message is readable_text of its bytes through code_page, the code page
// of the file the finding's path names (nullptr when not known: each byte
// from 0x80 up as \xNN). A message with a byte from 0x80 up has one more
// field, "message_bytes": its exact bytes, each as the character of the same
// number (U+0000 to U+00FF), which Latin-1 encodes back to the bytes.
void write_json_finding(std::FILE* out, const Finding& finding, const CodePage* code_page);

// Writes one language of a report as a JSON object:
// {"code": ..., "path": ..., "charset": "CP850" or null, "messages": N, "translated": N,
//  "percent": 50.0 or null, "missing": [ID...], "repeated": [ID...], "only_here": [ID...],
//  "findings": [FINDING...]}
// and, after "findings", "findings_left_out": N when the check kept only the
// first of its findings. code_page is the language's file's (nullptr when it
// declares none that is known): "charset" names it, and every finding's
// message is shown through it.
void write_json_language(std::FILE* out, std::string_view code, std::string_view path, const LanguageCheck& check,
                         const CodePage* code_page);
