/*
 * Gives a NUL-terminated line the string_view parser, its content measured up to the NUL.
 */
#include "source/message_entry.h"

const char* parse_entry(std::uint16_t& message_id, const char* line)
{
    return parse_entry(message_id, std::string_view(line));
}
