// What export and import share: reading a translator's PO file with every
// check, finding its language, and deciding, message by message, which side
// of a PO file and its source holds the edit to keep.
#pragma once

#include "catalogue/language_code.h"
#include "po/po_reader.h"
#include "po_tool/merge_base.h"
#include "po_tool/po_command.h"
#include "po_tool/po_messages.h"
#include "po_tool/problems.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The header field that records the DOS code page of a language's source,
// so that an import into a new language needs no --charset.
inline constexpr char code_page_header_field[] = "X-Kaldrun-Code-Page";

// The most bytes of a PO file that kaldrun-po reads: a PO file of every
// message of a catalogue is a few megabytes, and reading one takes about
// fourteen times its size in memory, so that a stray larger file is refused
// instead of exhausting it.
inline constexpr std::size_t po_file_size_limit = std::size_t{64} << 20;

// Reads the PO file at path: its syntax, a UTF-8 charset and UTF-8 bytes.
// Returns nothing after reporting why it cannot be used, in the words of
// the command that reads it (use). bytes, when given, receives the file's
// bytes. missing, when given, is set instead of an error reported when
// there is no file at path (anything else there that cannot be read is an
// error).
std::optional<PoFile> read_po_file(const std::string& path, PoFileUse use, Problems& problems,
                                   std::string* bytes = nullptr, bool* missing = nullptr);

// Whether po holds no current message: nothing but a header, comments or
// obsolete entries, or nothing at all.
bool po_without_messages(const PoFile& po);

// The name in directory of a PO file that is name in other case (FR.po for
// fr.po), which a case-sensitive file system does not find by name. Nothing
// too when directory cannot be listed; listing_error (when given) then
// receives the errno value of the failed listing.
std::optional<std::string> po_file_in_other_case(const std::string& directory, const std::string& name,
                                                 int* listing_error = nullptr);

// The header entry of po, or nullptr.
const PoEntry* header_of(const PoFile& po);

// The current (not obsolete) entries of po by identifier (their msgctxt).
// Reports an entry without msgctxt, one that is not an identifier, one
// given twice and one with plural forms as errors, and returns nothing then.
std::optional<std::vector<const PoEntry*>> entries_by_id(const PoFile& po, const std::string& path,
                                                         Problems& problems);

// The language that a PO file's name gives ("fr.po", "fr_CA.po"), or nothing.
std::optional<LanguageCode> language_of_file_name(const std::string& path);

// The language that a header's Language field names ("fr", "fr_FR"), or
// nothing (no field, empty, or a name in words).
std::optional<LanguageCode> language_of_header(const PoEntry* header);

// The language of a PO file: --lang, else what its Language header and its
// name say. A header and a name that name two languages are an error (the
// file was most likely copied from another language's): --lang settles it.
// Returns nothing after an error.
std::optional<LanguageCode> language_of_po(const PoOptions& options, const PoEntry* header, const std::string& path,
                                           Problems& problems);

// A translation as the PO file holds it.
struct PoTranslation {
    std::string text;  // msgstr; empty: untranslated (or no entry)
    bool fuzzy = false;
    // Whether it is a translation to use: there, and not marked fuzzy.
    bool usable() const { return !text.empty() && !fuzzy; }
};

PoTranslation translation_of(const PoEntry* entry);

enum class MergeOutcome {
    agreed,        // both sides hold the same text, or neither holds one
    unchanged,     // neither side was edited since they were brought together
    take_po,       // the PO file's edit: its text, or its leaving the message out
    keep_source,   // the source's edit
    conflict,      // edited on both sides, differently
};

// Which side of one message to keep. source: the source's text (UTF-8);
// base: the message's merge base, nothing when there is no record of the
// language (then every difference between two texts is a conflict).
MergeOutcome merge_message(const std::optional<std::string>& source, const PoTranslation& po,
                           const std::optional<MergeBaseEntry>& base);

// The merge base of one language read for the PO file at po_path, whose
// header is po_header: the generation that the header names (the only one
// there is, when it names none). A base that cannot be read, or that is
// another language's, is an error, never taken for a missing one. Returns
// false after an error; base is nothing when there is no record, also, with
// a warning, for a PO file that names a generation the base no longer
// holds, that names two, or that names none where the base holds several
// (its field removed: which state it was made from is unknown);
// generations, every generation of the file, to keep.
bool read_base_for(const std::string& po_path, LanguageCode code, const PoEntry* po_header,
                   std::optional<MergeBase>& base, std::vector<MergeBaseGeneration>& generations, Problems& problems);

// The generation that a PO file's header names, or nothing.
std::optional<std::string> generation_of_po(const PoEntry* header);

// bytes of a PO file whose header names generation from, naming to
// instead: the 16 digits replaced in place, every other byte as it was.
// Nothing when the file does not hold the field exactly once.
std::optional<std::string> with_generation_replaced(std::string_view bytes, std::string_view from, std::string_view to);

// A message's base within an optional whole.
std::optional<MergeBaseEntry> base_entry(const std::optional<MergeBase>& base, std::uint16_t id);
