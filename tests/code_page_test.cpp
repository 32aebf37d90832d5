#include "codepage/code_page.h"
#include <gtest/gtest.h>
