#include "platform/stream.h"

Stream open_input_file(const char* name)
{
    return Stream(std::fopen(name, "rb"));
}

Stream create_output_file(const char* name)
{
    return Stream(std::fopen(name, "wb"));
}

bool close_stream(Stream& stream)
{
    return std::fclose(stream.release()) == 0;
}
