// A language source read whole for kaldrun-check: every line that kaldrun
// would refuse (with kaldrun's reason and line number), the warnings about
// lines that kaldrun takes but changes or that the program shows wrongly,
// and the messages, for comparing with the reference.
#pragma once

#include "check/language_check.h"
#include "source/source_reader.h"

#include <cstdint>
#include <string>
#include <vector>

struct SourceMessage {
    std::uint16_t id = 0;
    std::string text;
    std::uint64_t line = 0;
};

struct SourceCheck {
    std::vector<SourceMessage> messages;  // in line order, as kaldrun would compile them
    // In line order, the first up to the limit; a read error last, at
    // position 0, and kept beyond the limit.
    std::vector<Finding> findings;
    std::size_t findings_left_out = 0;  // past the limit: counted, not kept
    std::size_t errors = 0;             // of all findings, those left out too
    std::size_t warnings = 0;
    bool read_error = false;
};

// Reads every line of source, naming it path in the findings, and keeps the
// first finding_limit findings (every one is counted). A read error ends the
// reading with an unreadable finding; what was read before counts.
SourceCheck check_source(ByteSource source, const std::string& path,
                         std::size_t finding_limit = unlimited_findings);

// The messages as the check module takes them; valid while source_check is.
std::vector<CheckedMessage> checked_messages(const SourceCheck& source_check);
