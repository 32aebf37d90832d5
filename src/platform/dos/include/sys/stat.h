// File kinds and status for the DOS build's runtime: DOS tells a directory
// (by its attribute) and a character device (by IOCTL) from a regular file,
// and nothing else.
#pragma once

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFCHR 0x2000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

struct _stat {
    unsigned short st_mode;
};

#ifdef __cplusplus
extern "C" {
#endif

// The kind of what path names, or of an open handle. Return 0, or -1 with
// errno set.
int _stat(const char* path, struct _stat* status);
int _fstat(int handle, struct _stat* status);

#ifdef __cplusplus
}
#endif
