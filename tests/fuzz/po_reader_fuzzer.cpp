// Fuzzes read_po with any bytes, and write_po with what it reads.
//
// Properties: no crash or sanitizer report; an error names a line of the
// input (from 1 to its number of lines); entries read without an error are
// written so that they read back the same, apart from their line numbers,
// with obsolete entries moved last and "fuzzy" flags first, as the writer
// orders them, and the written file reads without an error.

#include "fuzz_check.h"

#include "po/po_reader.h"
#include "po/po_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines of bytes as the reader counts them: a last line needs no line end.
std::uint64_t line_count(std::string_view bytes)
{
    const auto ends = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    return ends + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

// An entry as write_po's output reads back: no line numbers, fuzzy first.
PoEntry as_written(PoEntry entry)
{
    entry.context_line = entry.id_line = entry.translation_line = 0;
    std::stable_partition(entry.flags.begin(), entry.flags.end(), [](const std::string& flag) { return flag == "fuzzy"; });
    return entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PoFile file = read_po(bytes);
    if (file.error) {
        FUZZ_CHECK(file.error->line >= 1);
        FUZZ_CHECK(file.error->line <= line_count(bytes));
        // An error about a keyword names it.
        switch (file.error->what) {
        case PoSyntax::unknown_keyword:
        case PoSyntax::plural_msgstr_without_msgid:
        case PoSyntax::plural_msgstr_without_msgid_plural:
        case PoSyntax::plural_msgstr_after_msgstr:
        case PoSyntax::plural_msgstr_out_of_order:
        case PoSyntax::string_missing: FUZZ_CHECK(!file.error->keyword.empty()); break;
        default: break;
        }
        return 0;
    }

    const std::string written = write_po(file.entries);
    const PoFile reread = read_po(written);
    FUZZ_CHECK(!reread.error);
    std::vector<PoEntry> expected;
    for (const bool obsolete : {false, true})
        for (const PoEntry& entry : file.entries)
            if (entry.obsolete == obsolete) expected.push_back(as_written(entry));
    FUZZ_CHECK(reread.entries.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) FUZZ_CHECK(as_written(reread.entries[i]) == expected[i]);
    return 0;
}
