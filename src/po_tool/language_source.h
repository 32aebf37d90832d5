// A language source read whole for kaldrun-po: every line with its kind, the
// code page that its bytes are shown in, and the conversion of its texts to
// and from UTF-8.
//
// A source declares its code page in a comment line before its first entry:
//
//   # charset: CP850
//
// "charset" in any case, spaces allowed around the colon, the name as
// code_page_named takes it. A source of ASCII bytes alone needs none.
#pragma once

#include "catalogue/language_code.h"
#include "check/cut_lines.h"
#include "codepage/code_page.h"
#include "source/source_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LanguageLine {
    std::uint64_t number = 0;
    LineKind kind = LineKind::empty;
    std::uint16_t message_id = 0;  // of an entry
    std::string text;              // an entry's text; a comment's bytes after '#'; else the content
};

enum class SourceState {
    read,
    missing,      // nothing of that name: a new language
    unreadable,   // something there that cannot be opened or read
    not_regular,  // a directory, a FIFO, a device: no source to read or replace
};


struct LanguageSource {
    std::string path;  // as messages name it: "NLS/TANGLOR.FR"
    SourceState state = SourceState::missing;
    int error = 0;  // unreadable, missing: the errno value of the failed open or read
    bool opened = false;  // unreadable: the file opened, and reading it failed
    std::vector<LanguageLine> lines;
    std::vector<CutLine> cut_lines;
    // Of a missing source: a file in NLS whose name differs from its name in
    // case only ("NLS/tanglor.fr"), which kaldrun does not find on a
    // case-sensitive file system but which holds a translator's work.
    std::string name_in_other_case;
    // Of a missing source: the errno value of a failed listing of NLS, which
    // left name_in_other_case unknown (0: listed, or no NLS at all).
    int listing_error = 0;
    bool crlf_line_ends = false;  // its first line ends in CR LF
    // The "# charset:" comment before the first entry: its line (0: none)
    // and the name it gives.
    std::uint64_t declaration_line = 0;
    std::string declared_name;
};

// Reads the source of code from NLS. The path is named with slashes.
LanguageSource read_language_source(LanguageCode code);

// The source whose file holds bytes, named path in messages: every line as
// kaldrun reads it (state read).
LanguageSource language_source_of_bytes(std::string_view bytes, std::string path);

// The index in lines of the first entry, or lines.size() when there is none.
std::size_t first_entry_index(const LanguageSource& source);


// The "# charset: CPnnn" comment's text (after the '#').
std::string charset_declaration_text(const CodePage& code_page);

// Converts bytes shown in code_page (nullptr: none known, ASCII only) to
// UTF-8. Returns the offset of the first byte that cannot be converted (a
// byte above 0x7F without a code page, or one the code page leaves
// undefined), or nothing when every byte was converted into out.
std::optional<std::size_t> source_bytes_to_utf8(std::string_view bytes, const CodePage* code_page, std::string& out);

// What converting a text to a source's bytes came to.
struct SourceConversion {
    // The characters that the code page cannot show (transliterating: that
    // have no substitute either), each once, in the order they first appear;
    // a byte that is no valid UTF-8 is given as its value.
    std::vector<char32_t> missing;
    // The characters written as their substitutes, each once, in order.
    std::vector<char32_t> substituted;
};

// Converts UTF-8 (already valid) to bytes shown in code_page (nullptr: ASCII
// only), appending them to out. A character written decomposed that some
// built-in code page holds is composed first (composed_for_code_pages);
// with transliterate, a character that code_page cannot show is written as
// its substitute (substitute_for) when it has one. A character still
// missing is left out of out, or written as placeholder when one is given
// (for judging the rest of a text that is refused), so that out is the text
// only when missing is empty.
SourceConversion utf8_to_source_bytes(std::string_view utf8, const CodePage* code_page, bool transliterate,
                                      std::string& out, char placeholder = '\0');

// A comment's bytes from one code page to another, for copying comments
// between sources: a character that to cannot show becomes '?'. Bytes above
// 0x7F are copied as they are when either code page is unknown.
std::string converted_comment(std::string_view bytes, const CodePage* from, const CodePage* to);

// The offset of the first byte of a comment that converted_comment turns
// into '?' (one from leaves undefined, or whose character to cannot show),
// or nothing when the comment converts whole.
std::optional<std::size_t> first_lost_comment_byte(std::string_view bytes, const CodePage* from, const CodePage* to);
