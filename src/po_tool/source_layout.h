// The lines of a translation's source as kaldrun-po import writes it: the
// old source's header, then English's messages in English's order, each
// with the comment lines that stand before it.
//
// Comments between messages are the translator's text as much as the
// messages are: a block of comment and empty lines that stands before a
// message in the old translation stays before that message. English's block
// is used only where the translation has none of its own.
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
//                    declared in a "# charset:" line when not nullptr;
//   reference:       English's source, reference_code_page its code page;
//   texts:           by identifier, the bytes (in code_page) of each message
//                    to write; a message without one is left out, its
//                    comment lines still written.
// A comment line that would lose a character in the conversion to code_page,
// or a line of the old header that is not a comment, is reported as an
// error through problems (the caller writes nothing after an error).
std::vector<std::string> translation_source_lines(const LanguageSource& old_translation, LanguageCode code,
                                                  const CodePage* old_code_page, const CodePage* code_page,
                                                  const LanguageSource& reference,
                                                  const CodePage* reference_code_page,
                                                  const std::vector<std::optional<std::string>>& texts,
                                                  Problems& problems);
