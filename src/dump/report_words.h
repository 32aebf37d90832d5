// Words that kaldrun-dump's listing and check report both use.
#pragma once

#include "catalogue/catalogue_reader.h"

#include <cstddef>

// "catalogue file" or "default catalogue file".
const char* kind_name(CatalogueKind kind);

// "" for a count of 1, "s" for any other.
const char* plural(std::size_t count);
