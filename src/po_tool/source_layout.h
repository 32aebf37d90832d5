// The lines of a translation's source as kaldrun-po import writes it: the
// old source's header, then English's messages in English's order, each
// with the comment and empty lines that stand before it.
//
// Comments between messages are the translator's text as much as the
// messages are. In a source, the gap before a message is the run of comment
// and empty lines between the entry before it and its entry; before the
// first entry, only the comment lines directly above it (not the "#
// charset:" declaration), the lines above those being the header. The lines
// after the last entry are the trailing gap. Only the first entry of an
// identifier counts: the lines around a repeated one belong to the gap of
// the next message, the repeated entry itself is not written.
//
// The new source has a slot for each of English's messages and one for its
// end, each written as a gap and then, when there is a text, the entry.
// A gap of the old translation stands between two of its messages that are
// in English's order, and so spans English's slots after the first up to
// the second; when the messages in between are left out (untranslated),
// the gap holds what those slots wrote at the last import. It is split
// over the slots it spans so that its parts fit English's gaps, line kind
// for line kind: a heading goes back above its section's first message and
// a note stays on its message, and once those messages are written again
// the source is what one import gives. Where the parts do not fit, the
// fewest lines move off English's pattern; ties keep whole paragraphs
// together and go to the last slot whose English gap holds a comment, else
// to the message after the gap. Every slot a gap spans takes its part, even
// an empty one: the translator removed English's heading there. Messages
// English lacks, or that stand out of its order, pass their gap on to the
// next message.
//
// When the first messages are left out, the gaps of their slots stand above
// the first message written, across empty lines: lines there that follow
// English's pattern for those slots belong to the first gap, not to the
// header, or they would be written once more at the next import. A source
// without entries is header alone (a language a translator has started),
// unless it ends in English's pattern for every slot: then an import wrote
// it without messages, and those lines are its gaps.
//
// English's own gap fills a slot that no gap of the old translation spans:
// every slot of a new language, or of a source that is header alone.
// English's header describes English and is not copied; its first heading
// is the first slot's gap.
#pragma once

#include "catalogue/language_code.h"
#include "codepage/code_page.h"
#include "po_tool/language_source.h"
#include "po_tool/problems.h"

#include <optional>
#include <string>
#include <vector>

// The new source's lines, without line ends, in the new code page.
//   old_translation: the translation's source as it is now (state missing:
//                    a new language);
//   old_code_page:   the code page its bytes are in (nullptr: none known);
//   code_page:       the code page of the new source (nullptr: ASCII only);
//                    declared in a "# charset:" line when not nullptr, in
//                    place of the old header's declaration or before it;
//   reference:       English's source, reference_code_page its code page;
//   texts:           by identifier, the bytes (in code_page) of each message
//                    to write; a message without one is left out, the
//                    comment lines of its gap still written.
// Every comment and empty line of the old translation is written once, in
// its order; only its entries are replaced. A comment line that would lose
// a character in the conversion to code_page, a line of the old header that
// is not a comment, or a malformed or too long line anywhere in the old
// translation, is reported as an error through problems (the caller writes
// nothing after an error).
std::vector<std::string> translation_source_lines(const LanguageSource& old_translation, LanguageCode code,
                                                  const CodePage* old_code_page, const CodePage* code_page,
                                                  const LanguageSource& reference,
                                                  const CodePage* reference_code_page,
                                                  const std::vector<std::optional<std::string>>& texts,
                                                  Problems& problems);
