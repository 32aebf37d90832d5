#include "dump/dump_command.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    return run_dump({argv, static_cast<std::size_t>(argc)}, stdout, stderr);
}
