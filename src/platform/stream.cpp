#include "platform/stream.h"

#include <cerrno>

#if defined(_WIN32)
#include "platform/windows_text.h"

#include <wchar.h>

// The UTF-8 name through the wide call, which takes every name that Windows
// can hold. WideName leaves EINVAL in errno for a name that is not UTF-8.
Stream open_input_file(const char* name, int& error)
{
    const WideName wide(name);
    Stream stream(wide.get() != nullptr ? _wfopen(wide.get(), L"rb") : nullptr);
    if (!stream) error = errno;
    return stream;
}
#else
Stream open_input_file(const char* name, int& error)
{
    Stream stream(std::fopen(name, "rb"));
    if (!stream) error = errno;
    return stream;
}
#endif
