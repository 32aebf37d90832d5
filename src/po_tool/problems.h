// The problems of a run, printed on standard error as they are found and
// counted, so that a language in error is not written.
#pragma once

#include "po_tool/po_messages.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

struct Problems {
    std::FILE* err = nullptr;
    std::size_t errors = 0;

    void error(std::string_view where, std::string_view text)
    {
        std::fputs(error_line(where, text).c_str(), err);
        ++errors;
    }
    void warning(std::string_view where, std::string_view text) { std::fputs(warning_line(where, text).c_str(), err); }
    void note(std::string_view where, std::string_view text) { std::fputs(note_line(where, text).c_str(), err); }
};
