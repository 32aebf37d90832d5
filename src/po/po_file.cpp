#include "po/po_file.h"
