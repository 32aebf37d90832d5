// The process's current directory, changed by a UTF-8 name on every
// platform (on Windows through the wide call, so that any name works).
#pragma once

// Makes the directory at utf8_name the current one. Returns 0, or the
// errno value that says why it could not (ENOENT, ENOTDIR, EACCES, ...;
// EINVAL for a name that is not UTF-8 on Windows).
int change_directory(const char* utf8_name);
