// The merge base of a PO file and its language's source: what each of the
// two held, message by message, when kaldrun-po last brought them together
// (an export, which writes the PO file, or an import, which writes the
// source). A side whose text differs from its base has been edited since, so
// export and import can take an edit made on one side and see an edit made
// on both, instead of guessing by text as msgmerge must.
//
// It is kept in a small text file beside the PO file: po/fr.po's is
// po/fr.base. Gettext's tools and translators' editors never see it, so it
// survives whatever they do to the PO file. Its lines:
//
//   # ... comment lines, which the reader skips ...
//   kaldrun-po merge base 1 FR
//   generation 5d0c4e1f9a7b3c21
//   1.0 3f2a9c0d11e4b5a7 3f2a9c0d11e4b5a7
//   1.2 - 0d1e2f3a4b5c6d7e
//   generation 77a1c0e2d4f6b8a9
//   ...
//   end
//
// After the heading line (format version 1, then the language code), one
// block per generation, the newest first. Each export that writes the PO
// file starts a generation and names it in the PO file's header
// (X-Kaldrun-Base), so that a PO file sent to a translator before a later
// export is merged against what it was made from, not against the later
// state. A generation holds one line per message: its identifier, the
// digest of the source's text (UTF-8) and the digest of the PO file's
// translation (its msgstr, and whether it was fuzzy), each 16 lower-case
// hexadecimal digits, or "-" for no text; the PO file's digest has a "~"
// before it when the translation was fuzzy. "end" closes the file, so that a
// file cut short is never taken for a whole one. Line ends are LF. Texts are
// not stored: the base only tells whether a side was edited.
#pragma once

#include "catalogue/language_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // The PO file's translation was marked fuzzy: an import then left the
    // message out of the source, so a source without it is no edit.
    bool po_fuzzy = false;
};

// One generation of the base, ready to look messages up in.
struct MergeBase {
    std::string generation;  // 16 hexadecimal digits
    // By identifier; a message that the file does not name has no text on
    // either side (it is new since).
    std::vector<MergeBaseEntry> by_id = std::vector<MergeBaseEntry>(65536);
};

// A generation as the file holds it.
struct MergeBaseGeneration {
    std::string generation;
    std::vector<std::pair<std::uint16_t, MergeBaseEntry>> entries;
};

// How many generations a file keeps: PO files older than that many exports
// are merged as if there were no base.
inline constexpr std::size_t kept_generations = 8;

// The header field of a PO file that names the generation it was written
// with.
inline constexpr char generation_header_field[] = "X-Kaldrun-Base";

enum class MergeBaseRead { done, missing, unreadable, malformed, other_language };

struct MergeBaseResult {
    MergeBaseRead outcome = MergeBaseRead::missing;
    std::vector<MergeBaseGeneration> generations;  // newest first
    std::uint64_t bad_line = 0;  // malformed: the first line that is not as above; 0: no "end" line
    std::string language;        // other_language: the code the file names
    // unreadable: the errno value of the failed call; 0 when the path finds
    // no regular file (a directory, a FIFO, a device)
    int error = 0;
    bool opened = false;  // unreadable: the file opened, and reading it failed
};

// The path of the merge base of the PO file at po_path: ".po" replaced by
// ".base" (or ".base" added when the name does not end in ".po").
std::string merge_base_path(const std::string& po_path);

// Reads the merge base at path for language code. Missing means no such
// file; unreadable, a file that exists but cannot be read (which is never
// taken for a missing one, as it may hold the only record of the edits).
MergeBaseResult read_merge_base(const std::string& path, LanguageCode code);

// The generation named generation (nothing: the newest), or nothing when
// the file has no such generation.
std::optional<MergeBase> merge_base_generation(const MergeBaseResult& file, const std::optional<std::string>& generation);

// The name of a generation holding base's lines for ids: a digest of them,
// so that the same texts always give the same name.
std::string generation_name(const MergeBase& base, const std::vector<std::uint16_t>& ids);

// The file's bytes: base (its lines for ids, in that order) as the newest
// generation, then the older generations of earlier (those of another name),
// up to kept_generations in all; the comment names the PO file and source.
std::string merge_base_bytes(const MergeBase& base, const std::vector<MergeBaseGeneration>& earlier, LanguageCode code,
                             std::string_view po_path, std::string_view source_path,
                             const std::vector<std::uint16_t>& ids);
