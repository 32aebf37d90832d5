// Every message that kaldrun prints, in one table (console_messages.cpp).
// All go to standard output, in the order of the calls, but for the refusal
// of a standard output that is an output file of the run, which goes to
// standard error. A message's line end is part of its text: "\r\n" for
// most, a plain "\n" for thirteen of them.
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
    output_is_catalogue,             // standard output writes to tanglor.lng
    output_is_default_catalogue,     // standard output writes to DEFAULT.LNG
    error_is_catalogue,              // standard error writes to tanglor.lng
    error_is_default_catalogue,      // standard error writes to DEFAULT.LNG
    command_line_cut,                // DOS: the command tail is full, perhaps cut
    virtual_8086_mode,               // DOS: in virtual 8086 mode, no memory past 64 KiB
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

// The last message of the enumeration: the bound for walking every message.
inline constexpr ConsoleMessage last_console_message = ConsoleMessage::line_does_not_fit;

// What the placeholders of a message stand for, in the order of its printf
// conversions. The three one-text kinds are printed alike; the manual page
// and its test tell them apart.
enum class MessagePlaceholders {
    none,
    argument,         // %s: a command-line word, as typed
    language_code,    // %s: an upper-cased code
    source_path,      // %s: a source path as built, NLS\TANGLOR.XX
    code_and_length,  // %s %u: an upper-cased code and a block length
    line_and_path,    // %llu %s: a line number and a source path
};

struct ConsoleMessageText {
    MessagePlaceholders placeholders;
    const char* format;  // the printf format, line end ("\r\n" or "\n") included
};

// The row of message in the program's one table of messages, exactly as
// print_message uses it.
ConsoleMessageText console_message_text(ConsoleMessage message);

// Print a message with its placeholders filled; each takes the messages of
// its group above and no other.
void print_message(ConsoleMessage message);
// The same on standard error: for a message that standard output, being an
// output file of the run, must not take.
void print_message_on_standard_error(ConsoleMessage message);
void print_message(ConsoleMessage message, const char* text);
void print_message(ConsoleMessage message, const char* language_code, unsigned block_length);
void print_message(ConsoleMessage message, std::uint64_t line_number, const char* source_path);
