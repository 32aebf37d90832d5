// Owning handles for stdio streams, so that every open stream is closed
// exactly once on every path.
#pragma once

#include <cstdio>
#include <memory>

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// An open stream, or empty when the open failed.
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens name for reading in binary mode. Returns an empty Stream when it
// cannot be opened, with error set to the errno value of the failed open.
Stream open_input_file(const char* name, int& error);
