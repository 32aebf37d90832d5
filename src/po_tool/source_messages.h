// The messages of a language source in UTF-8, as both directions of the
// bridge need them.
#pragma once

#include "catalogue/language_code.h"
#include "codepage/code_page.h"
#include "po_tool/language_source.h"
#include "po_tool/problems.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The code page that source's bytes are shown in: given (from the command
// line), else the source's declaration; nullptr when neither names one.
// Returns false after an error when the declaration names no known code page.
bool find_code_page(const LanguageSource& source, const CodePage* given, const CodePage*& code_page,
                    Problems& problems);

// Reports a source that is there but cannot be used: one that cannot be
// opened or read, one that is no regular file, or a missing one beside a
// name in other case (a translator's file that kaldrun would not find).
// Returns whether it reported one.
bool source_unusable(const LanguageSource& source, Problems& problems);

struct SourceMessage8 {
    std::uint16_t id = 0;
    std::uint64_t line = 0;
    std::string text;                   // UTF-8
    std::vector<std::string> comments;  // UTF-8: the comment lines directly above it, with_comments only
};

// The messages of source, the first of each identifier, in line order, with
// their texts in UTF-8. Reports every line that kaldrun would refuse and
// every byte that cannot be converted as an error, and, when warn_repeats,
// every identifier given again as a warning. Returns nothing after an error.
std::optional<std::vector<SourceMessage8>> source_messages_in_utf8(const LanguageSource& source,
                                                                   const CodePage* code_page, LanguageCode code,
                                                                   bool with_comments, bool warn_repeats,
                                                                   Problems& problems);
