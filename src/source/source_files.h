// The names of language sources in NLS: "TANGLOR.XX", found in any case.
#pragma once

#include "catalogue/catalogue_format.h"
#include "catalogue/language_code.h"

#include <optional>
#include <string>
#include <string_view>

// "TANGLOR.", what every source's name starts with before its code.
inline constexpr char source_directory_name[] = "NLS";
inline constexpr std::string_view source_name_prefix = "TANGLOR.";

// Whether a and b are equal with ASCII letters compared in either case, as a
// case-insensitive file system compares names; other bytes as they are.
bool same_but_case(std::string_view a, std::string_view b);

// The code of a file name of the form TANGLOR.XX, in any case, or nothing.
std::optional<LanguageCode> code_of_source_name(const std::string& name);
