// Names between the programs and Windows: inside the programs every file name
// and argument is UTF-8, as on POSIX; Windows' wide calls take UTF-16. Only
// the platform layer includes this, and only on Windows.
//
// The conversion to UTF-16 uses nothing but the C library and kernel32, so
// that kaldrun, which shares the unbuffered files, still needs no C++
// runtime: no new, no exceptions, no std::wstring.
#pragma once

#if defined(_WIN32)

#include <string>

// A UTF-16 copy of a UTF-8 name, for one call of a wide Windows function,
// freed when it goes. get() is nullptr when the name is not valid UTF-8 (a
// name that no file can have) or memory was refused; errno is then EINVAL or
// ENOMEM, so that the caller fails as the call itself would have, and never
// takes the name for a missing file.
class WideName {
public:
    explicit WideName(const char* utf8);
    ~WideName();
    WideName(const WideName&) = delete;
    WideName& operator=(const WideName&) = delete;

    const wchar_t* get() const { return wide_; }

private:
    wchar_t* wide_ = nullptr;
};

// Writes the UTF-8 form of the NUL-terminated UTF-16 text wide into into,
// NUL and all, when capacity bytes hold it. Returns the bytes that the UTF-8
// form takes with its NUL (whatever capacity is; capacity 0 only measures),
// or 0 when the text cannot be converted. A lone surrogate, which a Windows
// name may hold and UTF-8 cannot, becomes U+FFFD.
int utf8_of_wide(const wchar_t* wide, char* into, int capacity);

// The UTF-8 form of wide as a string, empty when it cannot be converted.
// Inline so that only the C++ tools that call it carry it, never kaldrun.
inline std::string utf8_string_of_wide(const wchar_t* wide)
{
    const int size = utf8_of_wide(wide, nullptr, 0);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    if (utf8_of_wide(wide, utf8.data(), size) != size) return {};
    utf8.pop_back();  // the NUL
    return utf8;
}

#endif
