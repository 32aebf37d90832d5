#include "platform/stream.h"

Stream open_input_file(const char* name)
{
    return Stream(std::fopen(name, "rb"));
}
