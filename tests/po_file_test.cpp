#include "po/po_file.h"
#include <gtest/gtest.h>
