// kaldrun-check's findings as GitHub Actions workflow commands
// ("::error file=NLS/TANGLOR.FR,line=9,title=conversions::..."), which a
// workflow's log turns into annotations on the lines of a pull request.
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"

#include <cstdio>
#include <string>
#include <string_view>

// text as the message of a workflow command: '%', CR and LF as %25, %0D and
// %0A, so that the command stays one line and no byte of it reads as an
// escape. Every other byte stays as it is.
std::string github_message_escaped(std::string_view text);

// text as a property value (file, line, title): escaped as a message, and
// ':' and ',' besides as %3A and %2C, which end a value.
std::string github_property_escaped(std::string_view text);

// Writes one finding as one workflow command line: "::error" or
// "::warning", file= the finding's path with path_prefix before it (the
// directories that -C entered, so that the annotation names the file from
// where the job started; empty for none), line= its line when it has one,
// title= its check's name, and its message as readable_message shows it
// through code_page.
void write_github_finding(std::FILE* out, const Finding& finding, const CodePage* code_page,
                          std::string_view path_prefix);

// Writes a line about a language's file as a whole that is no finding (how
// many findings were left out) as a "::notice" on that file.
void write_github_notice(std::FILE* out, std::string_view path, std::string_view path_prefix, std::string_view text);
