// The one voice of the companion tools (kaldrun-dump, kaldrun-check,
// kaldrun-po) on standard error, as compilers speak:
//
//   TOOL: path:line: error: text
//   TOOL: path: warning: text
//   TOOL: path: note: text
//   TOOL: error: text              (no file concerned)
//
// so that a build log says which tool spoke, about which file, and how
// badly. Every tool's message table builds its lines through here. The
// report that kaldrun-check and kaldrun-dump --check write on standard
// output is not a diagnostic: it keeps the plain "path:line: error: text" of
// a compiler's output, without a tool's name, for editors and CI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class DiagnosticLevel { error, warning, note };

// Where a diagnostic is: "path: ", "path:line: " for a line other than 0,
// or "" for an empty path (no file concerned).
std::string diagnostic_place(std::string_view path, std::uint64_t line = 0);

// The whole line, its line end included: "TOOL: " + place + "LEVEL: " +
// text, place as diagnostic_place gives it.
std::string diagnostic_line(std::string_view tool, std::string_view place, DiagnosticLevel level,
                            std::string_view text);

// "what: reason", the system's reason for a failed file operation
// (std::strerror's words for the errno value error) after the words of what
// failed ("cannot open"), the one shape of every such message.
std::string with_system_reason(std::string_view what, int error);
