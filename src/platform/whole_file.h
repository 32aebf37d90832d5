// Reading a whole input file into memory, for the tools that look at a file
// as one run of bytes: a catalogue, a PO file.
#pragma once

#include <cstddef>
#include <vector>

enum class WholeFileRead {
    done,
    missing,      // no file of that name: only this may be taken for "none yet"
    cannot_open,  // something is there but cannot be opened (permissions, a link loop, too many open files)
    read_error,
    too_large,
    not_regular,  // a directory, a FIFO, a device: read_whole_regular_file only
};

// Reads the file at path, in binary mode, into bytes. Stops with too_large
// once more than size_limit bytes have arrived, so that a device or a huge
// file cannot take all memory; bytes then holds what was read so far. On
// missing, cannot_open and read_error, error (when given) receives the errno
// value of the call that failed, for the message that tells why.
WholeFileRead read_whole_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes,
                              int* error = nullptr);

// Reads the file at path as read_whole_file does, but only a regular file
// (symbolic links followed): anything else there (a directory, a FIFO, a
// device) is not_regular, and nothing at path waits for a writer. For the
// files a tool reads to write anew (a PO file, a language source), which
// must be files that hold bytes of their own. missing only when nothing at
// all has the name, not even a link to nothing.
// error as for read_whole_file.
WholeFileRead read_whole_regular_file(const char* path, std::size_t size_limit, std::vector<unsigned char>& bytes,
                                      int* error = nullptr);

// Reads standard input to its end, in binary mode, as read_whole_file reads
// a file (a pipe, a terminal or a redirected file alike); too_large once more
// than size_limit bytes have arrived, read_error when a read fails (its errno
// in *error when error is given). Never missing or cannot_open: the
// descriptor is open at every tool's start.
WholeFileRead read_whole_standard_input(std::size_t size_limit, std::vector<unsigned char>& bytes,
                                        int* error = nullptr);
