// The command-line words of the C++ tools, in UTF-8 on every platform.
#pragma once

#include <span>
#include <string>
#include <vector>

// The program's words, owned for as long as the object lives.
class CommandLineArguments {
public:
    // With given, main's argv (ended by its null pointer), the words are
    // those; without, the texts.
    CommandLineArguments(std::vector<std::string> texts, char** given);
    CommandLineArguments(const CommandLineArguments&) = delete;
    CommandLineArguments& operator=(const CommandLineArguments&) = delete;
    CommandLineArguments(CommandLineArguments&&) = default;  // texts_'s strings stay where they are
    CommandLineArguments& operator=(CommandLineArguments&&) = default;

    // The words, the program's name first, as main's argv gives them.
    std::span<char*> words() { return {pointers_.data(), pointers_.size() - 1}; }

private:
    std::vector<std::string> texts_;  // the words' bytes where they are not main's own
    std::vector<char*> pointers_;     // into texts_ or main's argv, and a null pointer as argv ends
};

// The words of the command line that main was given argc and argv of. POSIX:
// argv as it is, the bytes the caller passed. Windows: main's argv holds the
// words through the ANSI code page, with a '?' for each character it lacks,
// so the words are taken again from the wide command line, split by the C
// runtime's own rules (the ones that made argv), and converted to UTF-8.
// Should the runtime refuse them, argv is taken as it is.
CommandLineArguments command_line_arguments(int argc, char** argv);
