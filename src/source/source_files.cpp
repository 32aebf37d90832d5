/*
 * Builds source names and paths as strings and recognises source names in any case; only ASCII
 * letters fold, so every other byte must match exactly.
 */
#include "source/source_files.h"

#include "platform/file_handle.h"

#include <algorithm>

namespace {

// Only a to z become upper case; bytes above 0x7F stay as they are.
char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool same_but_case(std::string_view a, std::string_view b)
{
    // Unequal sizes end the test before std::equal, which reads as many bytes of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

std::string source_directory_path(std::string_view name)
{
    std::string path = source_directory_name;
    path += '/';
    path += name;
    return path;
}

std::string source_name_of(LanguageCode code)
{
    std::string name(source_name_prefix);
    name += code.c_str();
    return name;
}

std::string source_path_with_slash(LanguageCode code)
{
    std::string path = source_path_of(code).text;
    slashes_for_backslashes(path);
    return path;
}

bool has_source_name_form(std::string_view name)
{
    // "tanglor.fr" passes: an 8-byte prefix in any case and two more bytes; "TANGLOR.FR.bak" fails
    // on its length alone.
    return name.size() == source_name_prefix.size() + language_code_length &&
           same_but_case(name.substr(0, source_name_prefix.size()), source_name_prefix);
}

std::optional<LanguageCode> code_of_source_name(const std::string& name)
{
    if (!has_source_name_form(name)) return std::nullopt;
    // The two bytes after the prefix go to LanguageCode::from_argument, which decides whether they
    // make a code.
    return LanguageCode::from_argument(name.c_str() + source_name_prefix.size());
}
