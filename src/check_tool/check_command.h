// kaldrun-check: checks the language sources of the current directory as
// kaldrun reads them and compares every language with EN.
#pragma once

#include <cstdio>
#include <span>

// Runs kaldrun-check with the command line's words (entry 0, the program's
// own name, is never examined), in the directory that holds NLS/, writing the
// report to out and usage and run problems to err. Returns the exit status:
// 0 when nothing was found that is an error, 1 for errors (warnings but the
// missing messages too with --strict, missing messages with
// --require-complete), no source found or a failed write of the report, 2
// for a usage error.
int run_check(std::span<const char* const> arguments, std::FILE* out, std::FILE* err);
