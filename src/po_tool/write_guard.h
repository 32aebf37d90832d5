// What keeps kaldrun-po from writing one file through another's name: a
// source, PO file, template or merge base that is, through a symbolic or
// hard link, a language source of its own, or a file that the same run
// writes under another name, would see one write undo another, or a
// translation replace English.
#pragma once

#include "platform/file_handle.h"
#include "po_tool/problems.h"

#include <string>
#include <vector>

struct WrittenFile {
    FileIdentity identity;
    std::string path;
};

// The files a run has written so far, and those it reads and writes later
// (the PO files and merge bases of the languages still to come), which no
// write may reach through a link before their turn.
struct WriteGuard {
    std::vector<WrittenFile> written;
    std::vector<std::string> later;
};

struct PlannedWrite {
    std::string path;
    bool is_source = false;  // a language source: the one file in NLS it may be
};

// Whether each of writes (one language's files, or the template) may be
// replaced: none may be, through a link, a language source in NLS other
// than itself (a name TANGLOR.XX in NLS), nor a file that this run has
// written or reads and writes later under another name, nor another of
// writes. Reports each that may not; nothing is to be written then.
bool may_replace_all(const std::vector<PlannedWrite>& writes, const WriteGuard& guard, Problems& problems);

// Adds to paths the PO files and merge bases in directory (names ending
// .po or .base): translators' files, which no write may reach through a
// link.
void add_translation_files_in(const std::string& directory, std::vector<std::string>& paths);

// Records that path was written, by the file it is now.
void note_replaced(const std::string& path, WriteGuard& guard);
