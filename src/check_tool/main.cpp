/*
 * Passes the arguments, as a pointer and count, and the standard streams to run_check, whose
 * result is the exit status.
 */
#include "check_tool/check_command.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    return run_check({argv, static_cast<std::size_t>(argc)}, stdout, stderr);
}
