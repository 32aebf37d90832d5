// Catalogues written back as language source: every message as a line
// "major.minor:text", with the major number from the identifier's high byte
// and the minor number from its low byte, the text's bytes unchanged and an
// LF at the end. Compiled again, such lines give the identical block: a
// checked record's text holds no NUL, CR or LF and does not end in a space,
// so the source reader keeps every byte of it, and major * 256 + minor, both
// under 256, is the identifier again.
#pragma once

#include "catalogue/catalogue_reader.h"
#include "catalogue/catalogue_text.h"
#include "codepage/code_page.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// The number of message records of a checked block.
std::size_t count_messages(std::span<const unsigned char> block);

// Writes one message line per record of a checked block, in block order, and
// nothing else.
void write_language_source(std::FILE* out, std::span<const unsigned char> block);

// Writes the line "# charset: CPnnn" that makes kaldrun-check and kaldrun-po
// read a language source's bytes in code_page; kaldrun reads it as a comment.
void write_charset_line(std::FILE* out, const CodePage& code_page);

// Lists a checked file of the given kind: a comment naming the kind and the
// number of languages, then per language an empty line, a comment with its
// code, block length and number of messages, and its message lines. Without
// a code page (nullptr) the texts' bytes are written unchanged, so that each
// language's part on its own is a language source of that block; with one,
// each text is shown in UTF-8 as readable_text gives it through that code
// page, for a person to read.
void write_listing(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind,
                   const CodePage* code_page);
