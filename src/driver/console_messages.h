// Every message that kaldrun prints, in one table (console_messages.cpp).
// All go to standard output, in the order of the calls. A message's line end
// is part of its text: "\r\n" for most, a plain "\n" for seven of them.
#pragma once

#include <cstdint>

enum class ConsoleMessage {
    // No placeholder.
    usage,                           // no language code given
    out_of_memory,                   // the block buffer was refused
    cannot_create_catalogue,         // tanglor.lng cannot be created
    cannot_create_default_catalogue, // DEFAULT.LNG cannot be created
    write_failed,                    // a write to either output file failed
    default_catalogue_is_catalogue,  // DEFAULT.LNG and tanglor.lng name one file
    // One text: the word as typed, an upper-cased code or a source path.
    invalid_language_code,
    compiling_failed,
    cannot_open_source,
    cannot_read_source,
    catalogue_is_source,          // tanglor.lng is that source file
    default_catalogue_is_source,  // DEFAULT.LNG is that source file
    // A code and a block length.
    language_computed,
    // A line number and a source path.
    line_malformed,
    line_too_long,
    line_does_not_fit,
};

// Print a message with its placeholders filled; each takes the messages of
// its group above and no other.
void print_message(ConsoleMessage message);
void print_message(ConsoleMessage message, const char* text);
void print_message(ConsoleMessage message, const char* language_code, unsigned block_length);
void print_message(ConsoleMessage message, std::uint64_t line_number, const char* source_path);
