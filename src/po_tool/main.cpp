#include "platform/out_of_memory.h"
#include "platform/process_start.h"
#include "po_tool/po_command.h"
#include "po_tool/po_messages.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!open_missing_standard_descriptors()) return 1;
    end_program_when_memory_is_refused(po_out_of_memory_line);
    return run_po({argv, static_cast<std::size_t>(argc)}, stdout, stderr);
}
