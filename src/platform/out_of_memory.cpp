#include "platform/out_of_memory.h"
#include "platform/utf8_console.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

const char* refusal_message = "out of memory\n";

// Called by operator new in place of throwing; it never returns. Nothing here
// allocates: stderr is unbuffered, and stdout's buffer already exists.
void report_refusal_and_exit()
{
    std::fflush(stdout);
    std::fputs(refusal_message, stderr);
    // _Exit runs no atexit function: what went to a console is shown first.
    finish_console_output();
    std::_Exit(1);
}

} // namespace

void end_program_when_memory_is_refused(const char* message)
{
    refusal_message = message;
    std::set_new_handler(report_refusal_and_exit);
}
