// kaldrun-po: the bridge between the language sources and gettext PO files.
#pragma once

#include "catalogue/language_code.h"
#include "codepage/code_page.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A --charset: the code page of one language's source, or of every one.
struct CodePageChoice {
    std::optional<LanguageCode> code;  // none: every language
    const CodePage* code_page = nullptr;
};

struct PoOptions {
    std::vector<CodePageChoice> code_pages;  // in command-line order; a later one counts over an earlier
    // A message edited both in the PO file and in the source since the two
    // were last brought together: --force takes the PO file's text,
    // --keep-source the source's. Import's --force also drops the source's
    // translations that the PO file leaves untranslated or lacks.
    bool force = false;
    bool keep_source = false;
    std::string directory = "po";            // export: -o
    std::vector<LanguageCode> codes;         // export: as given, each once; empty: every source found
    std::optional<LanguageCode> language;    // import: --lang
    // import: --transliterate, a character that the source's code page lacks
    // written as its substitute (codepage/transliteration.h) when it has one.
    bool transliterate = false;
    std::vector<std::string> po_files;       // import
};

// The code page that the command line gives for code's source: its own
// --charset, else one for every language (not EN, the reference, whose code
// page its declaration or --charset EN=CPnnn gives), else nullptr (the
// source's declaration decides).
const CodePage* code_page_given_for(const PoOptions& options, LanguageCode code);

// The two commands, run in the directory that holds NLS/. Each returns the
// exit status: 0 when all was written, 1 after an error (nothing written
// for the language in error; the others are written).
int run_export(const PoOptions& options, std::FILE* out, std::FILE* err);
int run_import(const PoOptions& options, std::FILE* out, std::FILE* err);

// Runs kaldrun-po with the command line's words (entry 0, the program's own
// name, is never examined). Returns the exit status; 2 for a usage error.
int run_po(std::span<const char* const> arguments, std::FILE* out, std::FILE* err);
