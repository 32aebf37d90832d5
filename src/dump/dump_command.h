// kaldrun-dump: reads a catalogue file, checks it whole, and lists it, writes
// one language back as source, or reports what each language holds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

// The largest file read: a bound on the memory taken when the path names a
// device or some unrelated huge file. It holds about 1,000 full languages; a
// DOS command line gives at most 42, but elsewhere kaldrun can write more, and
// such a file is refused as too large for this tool, not as damaged.
inline constexpr std::size_t dump_file_size_limit = 64 * 1024 * 1024;

// Runs kaldrun-dump with the command line's words (entry 0, the program's own
// name, is never examined), writing results to out and every error to err.
// Returns the exit status: 0 for a valid file, 1 for a file that cannot be
// read or is damaged (with the reason and the offset), a language that the
// file lacks, a failed write of the results, or --check's findings holding an
// error (or a warning that --strict or --require-complete counts as one), 2
// for a usage error.
int run_dump(std::span<const char* const> arguments, std::FILE* out, std::FILE* err);
