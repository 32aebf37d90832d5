#include "platform/command_line.h"
#include "platform/file_replace.h"
#include "platform/out_of_memory.h"
#include "platform/process_start.h"
#include "platform/utf8_console.h"
#include "po_tool/po_command.h"
#include "po_tool/po_messages.h"

#include <cstdio>
#include <string>

namespace {

// Warns, on standard error with the run's other problems, of a new file
// that an earlier run left beside one that this run writes.
void warn_of_leftover_new_file(const std::string& leftover_path, const std::string& replaced_path)
{
    std::fputs(warning_line(place(leftover_path), leftover_new_file_text(replaced_path)).c_str(), stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!open_missing_standard_descriptors()) return 1;
    show_utf8_on_console();
    end_program_when_memory_is_refused(po_out_of_memory_line);
    report_leftover_new_files_with(warn_of_leftover_new_file);
    return run_po(command_line_arguments(argc, argv).words(), stdout, stderr);
}
