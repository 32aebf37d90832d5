#include "codepage/code_page.h"
