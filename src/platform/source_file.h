// The one place where the program meets the platform's paths. Language
// source paths are built DOS-style, "NLS\TANGLOR.XX", and shown that way in
// every message on every platform; only the open maps the separator where
// the platform needs it.
#pragma once

#include "platform/stream.h"

// Opens a source path, as built with its backslashes, for binary reading.
// Returns an empty Stream when the file cannot be opened.
Stream open_source_file(const char* source_path);
