// Findings as lines of text, in the form editors and CI parse:
//   NLS/TANGLOR.FR:9: error: 2.5: conversions %s %u here, %u %s in EN (NLS/TANGLOR.EN:12)
#pragma once

#include "check/language_check.h"

#include <cstdio>

// Writes "path:position: severity: message\n"; a finding about the whole
// file (position 0) as "path: severity: message\n". Text bytes are written
// as they are.
void write_finding_line(std::FILE* out, const Finding& finding);
