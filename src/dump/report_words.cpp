/*
 * Gives a catalogue's kind in words and the plural ending for a count.
 */
#include "dump/report_words.h"

const char* kind_name(CatalogueKind kind)
{
    return kind == CatalogueKind::catalogue_file ? "catalogue file" : "default catalogue file";
}

const char* plural(std::size_t count) { return count == 1 ? "" : "s"; }
