#include "platform/source_file.h"

#include <string>

#if defined(_WIN32) || defined(__MSDOS__)

Stream open_source_file(const char* source_path)
{
    return Stream(std::fopen(source_path, "rb"));
}

#else

// Every backslash becomes a slash, so the path means here what it means on
// DOS and Windows.
Stream open_source_file(const char* source_path)
{
    std::string mapped_path(source_path);
    for (char& c : mapped_path) {
        if (c == '\\') c = '/';
    }
    return Stream(std::fopen(mapped_path.c_str(), "rb"));
}

#endif
