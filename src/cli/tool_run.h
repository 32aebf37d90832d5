// The start and the end that every companion tool shares once its command
// line is read: the -C directories entered, --help and --version written,
// and standard output flushed and checked last.
#pragma once

#include "cli/arguments.h"

#include <cstdio>
#include <span>
#include <string_view>

// Enters each directory of -C in turn, a relative one from the one entered
// before (as make, git and tar do). Returns true, or false after writing
// "TOOL: DIR: error: cannot change to this directory: REASON" to err, REASON
// being the system's words for the failure; the tool then ends with status 1.
bool enter_directories(std::string_view tool, std::span<const std::string_view> directories, std::FILE* err);

// Flushes out, where a full disk or a closed pipe shows at the latest, and
// checks that every write to it succeeded. Returns status, or 1 after
// writing "TOOL: error: cannot write the results: REASON" to err, REASON the
// system's words for the failed write (left out when the failure is past
// and its errno lost): a help text or a result that was lost is no success.
int finish_output(std::FILE* out, std::FILE* err, std::string_view tool, int status);

// Writes text (a help or version text) to out and ends as finish_output
// does, with status 0 when it was written.
int write_text_and_finish(std::FILE* out, std::FILE* err, std::string_view tool, std::string_view text);
