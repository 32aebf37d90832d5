// The words of a usage error, the same in every companion tool: the problem
// after the tool's name, then one line that points to its help. A usage
// error ends the run with exit status 2, before anything is read or written.
#pragma once

#include "cli/arguments.h"

#include <string>
#include <string_view>

inline constexpr int usage_error_status = 2;

// "TOOL: PROBLEM\nTry 'TOOL --help'.\n".
std::string usage_problem_text(std::string_view tool, std::string_view problem);

// The problem that the parser found, as usage_problem_text words it.
std::string usage_error_text(std::string_view tool, const UsageError& error);

// A word as a message shows it, in single quotes: a control byte, a byte of
// no UTF-8 character or a C1 control as \xNN, so that nothing of it acts on
// the terminal.
std::string quoted_word(std::string_view word);

// The problems that more than one tool meets, each worded once.
std::string not_a_language_code_problem(std::string_view word);
std::string unknown_code_page_problem(std::string_view name);
std::string options_exclude_each_other_problem(std::string_view first, std::string_view second);
std::string option_goes_with_problem(std::string_view option, std::string_view other);

// The end of a run whose standard output could not be written, in the
// companion tools' voice: "TOOL: error: cannot write the results: REASON",
// REASON the system's words for the errno value error; without ": REASON"
// when error is 0 (the failed write is past and its reason lost).
std::string cannot_write_results_line(std::string_view tool, int error);

// A -C directory that cannot be entered, for the system's reason (the
// errno value error): "TOOL: DIR: error: cannot change to this directory:
// REASON".
std::string cannot_enter_directory_line(std::string_view tool, std::string_view directory, int error);
