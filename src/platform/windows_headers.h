// <windows.h> as every Windows part of the platform layer includes it:
// without the min and max macros, which break std::min and std::max, and
// without the rarely used parts of the API. Include it under _WIN32 only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
