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

// Makes a write to a pipe whose reader has gone fail like any other write,
// instead of ending the program with SIGPIPE. For a program whose standard
// output is only a report on the files it makes: `kaldrun ... | head -1`
// must still finish its files. Nothing to do on Windows, which has no such
// signal.
void ignore_broken_pipes();
