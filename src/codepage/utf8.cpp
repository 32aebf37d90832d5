#include "codepage/utf8.h"
