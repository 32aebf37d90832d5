// The low-level file calls of the DOS build's own runtime (dos_runtime.cpp),
// named as DOS C compilers name them, for the __MSDOS__ branches of
// src/platform. Descriptors are DOS file handles.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Opens path with the _O_ flags of <fcntl.h>; the mode is ignored (DOS files
// have no permissions). Returns the handle, or -1 with errno set.
int _open(const char* path, int flags, ...);
// One DOS read or write of at most 65520 bytes. Returns the count moved
// (0 at the end of a file, or when a disk is full), or -1 with errno set.
int _read(int handle, void* into, unsigned int size);
int _write(int handle, const void* bytes, unsigned int size);
// Returns 0, or -1 with errno set.
int _close(int handle);
// Cuts or extends the file to size bytes. Returns 0, or -1 with errno set.
int _chsize(int handle, long size);

#ifdef __cplusplus
}
#endif
