#include "platform/stream.h"

#if defined(_WIN32)
#include "platform/windows_text.h"

#include <wchar.h>

// The UTF-8 name through the wide call, which takes every name that Windows
// can hold.
Stream open_input_file(const char* name)
{
    const WideName wide(name);
    return Stream(wide.get() != nullptr ? _wfopen(wide.get(), L"rb") : nullptr);
}
#else
Stream open_input_file(const char* name)
{
    return Stream(std::fopen(name, "rb"));
}
#endif
