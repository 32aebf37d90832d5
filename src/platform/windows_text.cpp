#include "platform/windows_text.h"

#include <cerrno>
#include <cstdlib>

#include "platform/windows_headers.h"

// Measured first, then converted into a block of exactly that size: a path
// may be longer than MAX_PATH where long paths are enabled, so no fixed
// buffer would do for every name.
WideName::WideName(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (length <= 0) {
        errno = EINVAL;
        return;
    }
    wide_ = static_cast<wchar_t*>(std::malloc(static_cast<std::size_t>(length) * sizeof(wchar_t)));
    if (wide_ == nullptr) {
        errno = ENOMEM;
        return;
    }
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide_, length) != length) {
        std::free(wide_);
        wide_ = nullptr;
        errno = EINVAL;
    }
}

WideName::~WideName() { std::free(wide_); }

int utf8_of_wide(const wchar_t* wide, char* into, int capacity)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0 || into == nullptr || capacity < size) return size;
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, into, capacity, nullptr, nullptr);
}
