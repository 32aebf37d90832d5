#include "platform/source_file.h"

#include <cstring>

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
    char mapped_path[FILENAME_MAX];
    if (std::strlen(source_path) >= sizeof mapped_path) return Stream();
    std::strcpy(mapped_path, source_path);
    for (char* c = mapped_path; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
    return Stream(std::fopen(mapped_path, "rb"));
}

#endif
