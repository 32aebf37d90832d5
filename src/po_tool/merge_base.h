// The merge base of a PO file and its language's source: what each of the
// two held, message by message, when kaldrun-po last brought them together
// (an export, which writes the PO file, or an import, which writes the
// source). A side whose text differs from its base has been edited since, so
// export and import can take an edit made on one side and see an edit made
// on both, instead of guessing by text as msgmerge must.
//
// It is kept in a small text file beside the PO file: po/fr.po's is
// po/fr.base. Gettext's tools and translators' editors never see it, so
// it survives whatever they do to the PO file. Its lines:
//
//   # ... comment lines, which the reader skips ...
//   kaldrun-po merge base 1 FR
//   1.0 3f2a9c0d11e4b5a7 3f2a9c0d11e4b5a7
//   1.2 - 0d1e2f3a4b5c6d7e
//
// After the heading line (format version 1, then the language code), one
// line per message: its identifier, the digest of the source's text (UTF-8)
// and the digest of the PO file's translation (its msgstr, and whether it
// was fuzzy), each 16 hexadecimal digits, or "-" for no text. Line ends are
// LF. Texts are not stored: the base only tells whether a side was edited.
#pragma once

#include "catalogue/language_code.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A digest of a text, or 0 for no text.
using TextDigest = std::uint64_t;

// The digest of a source's text (UTF-8); 0 when there is none.
TextDigest source_text_digest(const std::optional<std::string>& text);

// The digest of a PO entry's translation and its fuzzy flag; 0 when the
// translation is empty (or there is no entry).
TextDigest po_text_digest(std::string_view translation, bool fuzzy);

struct MergeBaseEntry {
    TextDigest source = 0;
    TextDigest po = 0;
};

struct MergeBase {
    // By identifier; a message that the file does not name has no text on
    // either side (it is new since).
    std::vector<MergeBaseEntry> by_id = std::vector<MergeBaseEntry>(65536);
};

enum class MergeBaseRead { done, missing, unreadable, malformed, other_language };

struct MergeBaseResult {
    MergeBaseRead outcome = MergeBaseRead::missing;
    MergeBase base;
    std::uint64_t bad_line = 0;  // malformed: the first line that is not as above
    std::string language;        // other_language: the code the file names
};

// The path of the merge base of the PO file at po_path: ".po" replaced by
// ".base" (or ".base" added when the name does not end in ".po").
std::string merge_base_path(const std::string& po_path);

// Reads the merge base at path for language code. Missing means no such
// file; unreadable, a file that exists but cannot be read (which is never
// taken for a missing one, as it may hold the only record of the edits).
MergeBaseResult read_merge_base(const std::string& path, LanguageCode code);

// The file's bytes for base, naming the PO file and source it pairs, with
// a line for each identifier in ids (in that order).
std::string merge_base_bytes(const MergeBase& base, LanguageCode code, std::string_view po_path,
                             std::string_view source_path, const std::vector<std::uint16_t>& ids);
