#include "driver/build_driver.h"
#include "platform/process_start.h"

int main(int argc, char* argv[])
{
    if (!open_missing_standard_descriptors()) return 1;
    return run_build({argv, static_cast<std::size_t>(argc)});
}
