/*
 * Prints every message kaldrun reports from one constexpr table, in which the row at index i
 * belongs to the ConsoleMessage whose value is i, and each row records which placeholders its
 * printf format expects. Compile-time assertions tie the table to the enumeration: a new message
 * without its row, or a row out of place, stops the build. Each print_message overload finds its
 * row by casting the message to an index. In builds without NDEBUG it asserts that the row's
 * placeholder kind fits the overload's arguments before the format reaches fputs or printf.
 * console_message_text hands out the same row without printing it.
 */
#include "driver/console_messages.h"

#include "catalogue/catalogue_format.h"

#include <cassert>
#include <cstdio>

namespace {

// One row of the table: the message is stored so that table_in_order can prove the row sits at its
// enumerator's index, and placeholders names the arguments that the format's conversions consume.
struct MessageText {
    ConsoleMessage message;
    MessagePlaceholders placeholders;
    const char* format;
};

// The program's messages, exactly as printed. The texts and their line ends
// are part of the program's contract: build scripts compare them.
constexpr MessageText message_texts[] = {
    {ConsoleMessage::usage, MessagePlaceholders::none, "usage: kaldrun en fr pl etc\n"},
    {ConsoleMessage::out_of_memory, MessagePlaceholders::none, "out of memory\n"},
    {ConsoleMessage::cannot_create_catalogue, MessagePlaceholders::none, "ERR: failed to open or create TANGLOR.LNG\n"},
    {ConsoleMessage::cannot_create_default_catalogue, MessagePlaceholders::none,
     "ERROR: FAILED TO OPEN OR CREATE DEFAULT.LNG\n"},
    {ConsoleMessage::write_failed, MessagePlaceholders::none, "ERROR WRITING TO OUTPUT FILE\r\n"},
    {ConsoleMessage::default_catalogue_is_catalogue, MessagePlaceholders::none,
     "ERR: DEFAULT.LNG is the same file as TANGLOR.LNG\n"},
    {ConsoleMessage::output_is_catalogue, MessagePlaceholders::none, "ERR: standard output is TANGLOR.LNG\n"},
    {ConsoleMessage::output_is_default_catalogue, MessagePlaceholders::none, "ERR: standard output is DEFAULT.LNG\n"},
    {ConsoleMessage::error_is_catalogue, MessagePlaceholders::none, "ERR: standard error is TANGLOR.LNG\n"},
    {ConsoleMessage::error_is_default_catalogue, MessagePlaceholders::none, "ERR: standard error is DEFAULT.LNG\n"},
    {ConsoleMessage::command_line_cut, MessagePlaceholders::none,
     "ERR: command line too long for DOS, codes may be cut off\n"},
    {ConsoleMessage::virtual_8086_mode, MessagePlaceholders::none,
     "ERR: DOS runs in virtual 8086 mode (EMM386?), kaldrun needs real mode\n"},
    {ConsoleMessage::invalid_language_code, MessagePlaceholders::argument, "INVALID LANG SPECIFIED: %s\r\n"},
    {ConsoleMessage::compiling_failed, MessagePlaceholders::language_code, "ERROR COMPUTING LANG '%s'\r\n"},
    {ConsoleMessage::cannot_open_source, MessagePlaceholders::source_path, "ERROR: FAILED TO OPEN '%s'\r\n"},
    {ConsoleMessage::cannot_read_source, MessagePlaceholders::source_path, "ERROR: FAILED TO READ '%s'\r\n"},
    {ConsoleMessage::catalogue_is_source, MessagePlaceholders::source_path,
     "ERR: TANGLOR.LNG is the same file as %s\n"},
    {ConsoleMessage::default_catalogue_is_source, MessagePlaceholders::source_path,
     "ERR: DEFAULT.LNG is the same file as %s\n"},
    {ConsoleMessage::language_computed, MessagePlaceholders::code_and_length, "computed %s lang block of %u bytes\r\n"},
    {ConsoleMessage::line_malformed, MessagePlaceholders::line_and_path, "ERROR: line #%llu of %s is malformed\r\n"},
    {ConsoleMessage::line_too_long, MessagePlaceholders::line_and_path, "ERROR: line #%llu of %s is too long\r\n"},
    {ConsoleMessage::line_does_not_fit, MessagePlaceholders::line_and_path,
     "ERROR: line #%llu of %s does not fit in the 65500-byte language block\r\n"},
};

// Is constexpr so that static_assert can run it while compiling, comparing each row's message with
// the enumerator at that index; for example, row 4 must be write_failed.
constexpr bool table_in_order()
{
    for (std::size_t i = 0; i < sizeof message_texts / sizeof message_texts[0]; ++i) {
        if (message_texts[i].message != static_cast<ConsoleMessage>(i)) return false;
    }
    return true;
}
static_assert(table_in_order(), "one row per message, in the order of the enumeration");
// The last enumerator, line_does_not_fit, has value 21, so the table needs exactly 22 rows;
// together with the order check, every message has exactly one row.
static_assert(sizeof message_texts / sizeof message_texts[0] == static_cast<std::size_t>(last_console_message) + 1,
              "a row for every message");
// The does-not-fit text spells 65500 out literally, so a change to max_block_length fails here
// until that text is changed too.
static_assert(max_block_length == 65500, "the does-not-fit message names the block size");

// The format of a message, which must take the placeholders given: each
// print_message takes the messages of one group (the tests print each).
const char* format_of(ConsoleMessage message, MessagePlaceholders placeholders)
{
    // Indexing by the enumerator's value is only correct because the static assertions above hold
    // the table in enumeration order.
    const MessageText& text = message_texts[static_cast<int>(message)];
    // Under NDEBUG the assert vanishes, and the void cast keeps the otherwise unused parameter
    // from drawing a warning.
    assert(text.placeholders == placeholders);
    (void)placeholders;
    return text.format;
}

// The format of a message of any of the three one-text kinds, which
// print_message prints alike.
const char* format_of_one_text(ConsoleMessage message)
{
    // The argument, language_code and source_path kinds each take exactly one %s, so one overload
    // serves all three and accepts any of them here.
    const MessageText& text = message_texts[static_cast<int>(message)];
    assert(text.placeholders == MessagePlaceholders::argument || text.placeholders == MessagePlaceholders::language_code
           || text.placeholders == MessagePlaceholders::source_path);
    return text.format;
}

} // namespace

// fputs writes the format as plain text, and none of the no-placeholder texts contains a
// conversion.
void print_message(ConsoleMessage message) { std::fputs(format_of(message, MessagePlaceholders::none), stdout); }

// Uses the same row as print_message, but goes to stderr for the refusals that standard output
// cannot take because it is itself an output file.
void print_message_on_standard_error(ConsoleMessage message)
{
    std::fputs(format_of(message, MessagePlaceholders::none), stderr);
}

void print_message(ConsoleMessage message, const char* text)
{
    std::printf(format_of_one_text(message), text);
}

void print_message(ConsoleMessage message, const char* language_code, unsigned block_length)
{
    std::printf(format_of(message, MessagePlaceholders::code_and_length), language_code, block_length);
}

// The cast matches %llu exactly, because std::uint64_t may be a different type from unsigned long
// long on some platforms.
void print_message(ConsoleMessage message, std::uint64_t line_number, const char* source_path)
{
    std::printf(format_of(message, MessagePlaceholders::line_and_path), static_cast<unsigned long long>(line_number),
                source_path);
}

// Gives callers the placeholder kind and the format for a message without printing it, from the
// same row that print_message uses.
ConsoleMessageText console_message_text(ConsoleMessage message)
{
    const MessageText& text = message_texts[static_cast<int>(message)];
    return {text.placeholders, text.format};
}
