#include "platform/command_line.h"

#include <utility>

#if defined(_WIN32)
#include "platform/windows_text.h"

// msvcrt's splitting of the wide command line, the one that gives a wmain
// its words. Not declared in a public header; msvcrt.dll exports it, and the
// last parameter points at an int, the new-handler mode, which 0 leaves as
// it is.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                              int* new_mode);
#endif

CommandLineArguments::CommandLineArguments(std::vector<std::string> texts, char** given) : texts_(std::move(texts))
{
    if (given != nullptr) {
        for (char** word = given; *word != nullptr; ++word) pointers_.push_back(*word);
    } else {
        for (std::string& text : texts_) pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
}

#if defined(_WIN32)

CommandLineArguments command_line_arguments(int, char** argv)
{
    int count = 0;
    wchar_t** wide_words = nullptr;
    wchar_t** environment = nullptr;
    int new_mode = 0;
    if (__wgetmainargs(&count, &wide_words, &environment, 0, &new_mode) < 0 || wide_words == nullptr) {
        return CommandLineArguments({}, argv);
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) texts.push_back(utf8_string_of_wide(wide_words[index]));
    return CommandLineArguments(std::move(texts), nullptr);
}

#else

CommandLineArguments command_line_arguments(int, char** argv) { return CommandLineArguments({}, argv); }

#endif
