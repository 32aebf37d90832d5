// The report of kaldrun-dump --check: what each language of a valid
// catalogue holds, compared with a reference language, and the findings of
// the language check (conversions, %n, a '%' that starts no conversion,
// repeated, missing and only-here identifiers), placed at byte offsets.
#pragma once

#include "catalogue/catalogue_reader.h"
#include "codepage/code_page.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

enum class CheckReportForm { text, json };

struct CheckReportOptions {
    CheckReportForm form = CheckReportForm::text;
    // The code page of every text of the file, given with --charset; nullptr
    // when it is not known.
    const CodePage* code_page = nullptr;
    bool strict = false;            // every finding but a missing message is an error
    bool require_complete = false;  // a missing message is an error
};

struct CheckTotals {
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

// Writes the report of a checked file of the given kind, whose path the
// findings name. The text form:
//
//   <kind>: valid, N languages, compared with XX
//   XX: N messages
//     repeated: <identifiers found more than once in this language>
//     lacks: <identifiers of the reference that this language lacks>
//     only here: <identifiers that the reference lacks>
//   <path>:<offset>: <severity>: <message>     (one line per finding)
//
// one block per entry, in file order; a list line appears only when it is not
// empty. The reference is the first EN entry, or the first entry when there
// is no EN; a reference that is not EN is still a translation: its %n and a
// '%' that starts no conversion are errors, as in every language but EN.
// Identifiers are written as major.minor, in ascending order, each once. A
// finding's offset is that of its message record in the file; a missing
// identifier's is that of the reference's record.
//
// The JSON form is one document:
//   {"reference": "EN" or null, "languages": [LANGUAGE...], "errors": N, "warnings": N}
//
// With a code page, a message's first byte that the code page leaves
// undefined is an error (check charset) at the message's record, worded as
// kaldrun-check words it of a source (check/finding_messages.h), placed before
// the record's other findings. A finding's message shows the message texts
// it quotes in UTF-8 through the code page, and a byte that the code page
// leaves undefined, or any byte from 0x80 up without a code page, as \xNN;
// the file's path, which the finding of a conversion names, is kept as it
// was given.
//
// --strict makes every finding but a missing message an error, and
// --require-complete a missing message, as kaldrun-check does; the report
// shows the severities so changed.
//
// The languages are read, checked and written one at a time: the memory
// taken beyond the file is that of the reference and of one language.
// Returns the number of error and warning findings.
CheckTotals write_check_report(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind,
                               std::string_view path, const CheckReportOptions& options);
