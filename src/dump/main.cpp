/*
 * Readies the process (standard descriptors, UTF-8 console output, exit on refused memory), then
 * runs run_dump on the UTF-8 command-line words and returns its status.
 */
#include "dump/dump_command.h"
#include "dump/dump_messages.h"
#include "platform/command_line.h"
#include "platform/out_of_memory.h"
#include "platform/process_start.h"
#include "platform/utf8_console.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!open_missing_standard_descriptors()) return 1;
    show_utf8_on_console();
    end_program_when_memory_is_refused(dump_out_of_memory_line);
    return run_dump(command_line_arguments(argc, argv).words(), stdout, stderr);
}
