#include "driver/build_driver.h"
#include "driver/console_messages.h"
#include "platform/process_start.h"

int main(int argc, char* argv[])
{
    // Only DOS refuses a start: before anything is opened or written.
    switch (start_refusal()) {
    case StartRefusal::none:
        break;
    case StartRefusal::command_line_cut:
        print_message(ConsoleMessage::command_line_cut);
        return 1;
    case StartRefusal::virtual_8086_mode:
        print_message(ConsoleMessage::virtual_8086_mode);
        return 1;
    }
    if (!open_missing_standard_descriptors()) return 1;
    // The report on standard output is not checked (see run_build): a reader
    // that goes away must not end the run before its files are complete.
    ignore_broken_pipes();
    return run_build({argv, static_cast<std::size_t>(argc)});
}
