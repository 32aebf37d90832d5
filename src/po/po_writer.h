// The PO writer: entries laid out as gettext's own tools lay them out, so
// that a translator's editor and msgcat leave the file as it is.
#pragma once

#include "po/po_entry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes entries as a PO file, laid out as gettext's msgcat writes them
// (comments in gettext's order, "fuzzy" first among the flags, references
// joined on lines of up to 79 columns, strings wrapped at 79 columns,
// obsolete entries last as "#~" lines), with LF line ends. The strings must
// be UTF-8; comments must hold no line end. An entry has one translation,
// or one per plural form after a msgid_plural. What read_po gives, write_po
// writes so that it reads back the same (apart from line numbers and that
// order). msgcat itself drops flags it does not know and "fuzzy" from an
// untranslated entry, and merges repeated references: that is left to it.
std::string write_po(std::span<const PoEntry> entries);

// The lines of a "#|" comment that records an entry's previous keyword
// ("msgid") and text, wrapped as gettext wraps them; each is the text after
// "#| ", as PoEntry::previous holds it.
std::vector<std::string> previous_lines(std::string_view keyword, std::string_view text, bool c_format);
