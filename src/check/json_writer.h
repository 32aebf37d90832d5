// A small JSON writer for the reports of kaldrun-check and kaldrun-dump
// --check: output is deterministic, and every byte of a message text reaches
// the report (a byte that is not part of valid UTF-8 is written as \u00XX of
// its value).
#pragma once

#include "check/language_check.h"

#include <cstdio>
#include <string_view>

// Writes bytes as one JSON string, quotes included.
void write_json_string(std::FILE* out, std::string_view bytes);

// Writes one finding as a JSON object:
// {"path": ..., "line": N (or "offset": N), "severity": ..., "check": ..., "id": "major.minor" or null, "message": ...}
void write_json_finding(std::FILE* out, const Finding& finding);

// Writes one language of a report as a JSON object:
// {"code": ..., "path": ..., "messages": N, "translated": N, "percent": 50.0 or null,
//  "missing": [ID...], "repeated": [ID...], "only_here": [ID...], "findings": [FINDING...]}
// and, after "findings", "findings_left_out": N when the check kept only the
// first of its findings.
void write_json_language(std::FILE* out, std::string_view code, std::string_view path, const LanguageCheck& check);
