#include "source/source_files.h"

#include <algorithm>

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool same_but_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

std::optional<LanguageCode> code_of_source_name(const std::string& name)
{
    if (name.size() != source_name_prefix.size() + language_code_length) return std::nullopt;
    if (!same_but_case(std::string_view(name).substr(0, source_name_prefix.size()), source_name_prefix)) {
        return std::nullopt;
    }
    return LanguageCode::from_argument(name.c_str() + source_name_prefix.size());
}
