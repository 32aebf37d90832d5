// The report of kaldrun-dump --check: what each language of a valid
// catalogue holds, compared with a reference language.
#pragma once

#include "catalogue/catalogue_reader.h"

#include <cstdio>
#include <span>

// Writes the report of a checked file of the given kind:
//
//   <kind>: valid, N languages, compared with XX
//   XX: N messages
//     repeated: <identifiers found more than once in this language>
//     lacks: <identifiers of the reference that this language lacks>
//     only here: <identifiers that the reference lacks>
//
// one block per entry, in file order; a list line appears only when it is not
// empty. The reference is the first EN entry, or the first entry when there
// is no EN. Identifiers are written as major.minor, in ascending order, each
// once.
void write_check_report(std::FILE* out, std::span<const unsigned char> file, CatalogueKind kind);
