// A language source read whole for kaldrun-check: every line that kaldrun
// would refuse (with kaldrun's reason and line number), the warnings about
// lines that kaldrun takes but changes or that the program shows wrongly;
// its messages are handed on for comparing with the reference.
#pragma once

#include "check/language_check.h"
#include "check/language_checker.h"
#include "codepage/code_page.h"
#include "source/source_reader.h"

#include <cstdint>
#include <string>
#include <vector>

struct SourceCheck {
    // In line order, the first errors and the first warnings up to the
    // limit; a read error last, at position 0, and kept beyond the limit.
    std::vector<Finding> findings;
    std::size_t findings_left_out = 0;  // past the limit: counted, not kept
    std::size_t errors = 0;             // of all findings, those left out too
    std::size_t warnings = 0;
    bool read_error = false;
    // The code page the source declares in a "# charset:" line before its
    // first message, the one its texts are shown in; nullptr without a
    // declaration or for a name of no known code page.
    const CodePage* code_page = nullptr;
};

// Reads every line of source, naming it path in the findings, and keeps the
// first finding_limit errors and warnings (every one is counted). Each message, as
// kaldrun would compile it, goes to messages_to (when given) as soon as it
// is read, and is not kept: the memory of a check does not grow with the
// file. A read error ends the reading with an unreadable finding, which
// gives the system's reason when read_error_number is given: where the
// source's reads leave the errno value of their failure. What was read
// before counts.
SourceCheck check_source(ByteSource source, const std::string& path,
                         std::size_t finding_limit = unlimited_findings, LanguageChecker* messages_to = nullptr,
                         const int* read_error_number = nullptr);
