// What every tool does first, before it opens any file.
#pragma once

// Makes sure that each of the standard descriptors 0, 1 and 2 is open. One
// that the caller left closed is opened on the null device: otherwise the
// next file opened would be given its number, and whatever the program prints
// to standard output or error would be written into that file (a catalogue,
// say). Returns false when a closed one could not be reopened; the program
// should then stop with a failure before it opens anything.
//
// On Windows the C runtime keeps descriptors 0 to 2 for the standard streams
// even when the process was started without them, so no file can take their
// numbers, and there is nothing to do.
bool open_missing_standard_descriptors();

// Whether descriptor (0, 1 or 2) was closed when the program started, and so
// now reads from or writes to the null device: a tool whose results go to
// standard output, or whose input comes from standard input, must not count
// that as a success. Always false before open_missing_standard_descriptors
// and on Windows.
bool standard_descriptor_was_closed(int descriptor);

// Makes a write to a pipe whose reader has gone fail like any other write,
// instead of ending the program with SIGPIPE. For a program whose standard
// output is only a report on the files it makes: `kaldrun ... | head -1`
// must still finish its files. Nothing to do on Windows, which has no such
// signal.
void ignore_broken_pipes();

// Why a run cannot start on this system, decided before main (on DOS only;
// elsewhere always none).
enum class StartRefusal {
    none,
    // DOS passes at most 126 bytes of command tail; this one is that long, so
    // its end may have been cut off, and the whole line is not known.
    command_line_cut,
    // DOS runs in virtual 8086 mode, where the program cannot reach memory
    // past its own 64 KiB for the block buffer.
    virtual_8086_mode,
};

// The refusal that the program's start found, if any. The caller reports it
// and ends before touching any file.
StartRefusal start_refusal();
