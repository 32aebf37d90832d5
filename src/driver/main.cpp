#include "driver/build_driver.h"
#include "platform/process_start.h"

int main(int argc, char* argv[])
{
    if (!open_missing_standard_descriptors()) return 1;
    // The report on standard output is not checked (see run_build): a reader
    // that goes away must not end the run before its files are complete.
    ignore_broken_pipes();
    return run_build({argv, static_cast<std::size_t>(argc)});
}
