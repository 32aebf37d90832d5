// kaldrun-check's judgement of the source an import is about to write: the
// same checks, run over the new source's bytes before anything is written,
// so that an import never leaves a source that kaldrun-check refuses. Each
// finding is told at the line the translator wrote its text on: the PO
// file's translation for a text from the PO file, the old source's line for
// a text the source kept.
#pragma once

#include "check/language_check.h"
#include "codepage/code_page.h"
#include "po_tool/problems.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where a text of the new source came from.
struct TextOrigin {
    const std::string* path = nullptr;  // nullptr: the message is not in the new source
    std::uint64_t line = 0;
};

// The reference kaldrun-check compares a translation with: English's
// messages as its source holds them (the bytes and line numbers of path).
Reference english_reference_for_checks(std::string_view english_path,
                                       std::span<const CheckedMessage> english_messages);

// Checks source_bytes, the whole new source of the language at source_path
// (named language_name in findings), in code_page (nullptr: none declared),
// against english. The texts a finding quotes are shown in UTF-8, through
// code_page. Every error and
// warning kaldrun-check would give is reported to problems, with its words,
// at the origin of the message it is about (origin_by_id, indexed by
// identifier, 65536 long), or at source_path for a finding about no one
// message; missing messages are left to the import's own summary. Returns
// whether no error was found.
bool check_new_source(std::string_view source_bytes, const std::string& source_path, std::string_view language_name,
                      const CodePage* code_page, const Reference& english, const std::vector<TextOrigin>& origin_by_id, Problems& problems);
