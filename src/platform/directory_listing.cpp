#include "platform/directory_listing.h"

#if defined(_WIN32)
#include "platform/windows_text.h"

#include <io.h>
#include <wchar.h>
#elif defined(__MSDOS__)
#include <io.h>
#else
#include "platform/file_handle.h"

#include <dirent.h>

#include <cerrno>
#endif

#include <cerrno>
#include <memory>

namespace {

template <typename Character>
bool is_dot_entry(const Character* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// No listing, with the errno value of the call that failed for a caller
// that asked for it.
std::nullopt_t no_listing(int system_error, int* error)
{
    if (error != nullptr) *error = system_error;
    return std::nullopt;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

const std::string* name_in_other_case(const std::vector<std::string>& names, std::string_view wanted)
{
    for (const std::string& name : names) {
        if (name == wanted || name.size() != wanted.size()) continue;
        bool same = true;
        for (std::size_t at = 0; at < name.size() && same; ++at) same = ascii_upper(name[at]) == ascii_upper(wanted[at]);
        if (same) return &name;
    }
    return nullptr;
}

#if defined(_WIN32)

// Through the wide calls, each name given in UTF-8 as the tools use it: the
// narrow ones would give names through the ANSI code page, with a '?' for
// every character that it lacks.
std::optional<std::vector<std::string>> list_directory(const char* directory, int* error)
{
    const WideName pattern((std::string(directory) + "\\*").c_str());
    if (pattern.get() == nullptr) return no_listing(errno, error);
    _wfinddata64_t found;
    const intptr_t search = _wfindfirst64(pattern.get(), &found);
    if (search == -1) return no_listing(errno, error);
    std::vector<std::string> names;
    do {
        if (!is_dot_entry(found.name)) names.push_back(utf8_string_of_wide(found.name));
    } while (_wfindnext64(search, &found) == 0);
    _findclose(search);
    return names;
}

std::string native_source_path(const char* source_path) { return source_path; }

#elif defined(__MSDOS__)

std::optional<std::vector<std::string>> list_directory(const char* directory, int* error)
{
    const std::string pattern = std::string(directory) + "\\*";
    _finddata_t found;
    const intptr_t search = _findfirst(pattern.c_str(), &found);
    if (search == -1) return no_listing(errno, error);
    std::vector<std::string> names;
    do {
        if (!is_dot_entry(found.name)) names.emplace_back(found.name);
    } while (_findnext(search, &found) == 0);
    _findclose(search);
    return names;
}

std::string native_source_path(const char* source_path) { return source_path; }

#else

std::optional<std::vector<std::string>> list_directory(const char* directory, int* error)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory), closedir);
    if (!stream) return no_listing(errno, error);
    std::vector<std::string> names;
    for (;;) {
        errno = 0;  // readdir's end and its failure differ only here
        const dirent* entry = readdir(stream.get());
        if (entry == nullptr) break;
        if (!is_dot_entry(entry->d_name)) names.emplace_back(entry->d_name);
    }
    if (errno != 0) return no_listing(errno, error);
    return names;
}

// Every backslash becomes a slash, as where the source is opened.
std::string native_source_path(const char* source_path)
{
    std::string path = source_path;
    slashes_for_backslashes(path);
    return path;
}

#endif
