#include "driver/build_driver.h"

int main(int argc, char* argv[])
{
    return run_build({argv, static_cast<std::size_t>(argc)});
}
