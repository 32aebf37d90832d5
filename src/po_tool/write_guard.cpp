#include "po_tool/write_guard.h"

#include "catalogue/language_code.h"
#include "platform/directory_listing.h"
#include "platform/file_replace.h"
#include "po_tool/po_messages.h"
#include "source/source_files.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct NamedFile {
    FileIdentity identity;
    std::string path;
};

// The language sources in NLS as they are now, by identity: every name
// TANGLOR.XX in any case, as a case-insensitive file system finds it by
// either.
std::vector<NamedFile> language_sources()
{
    std::vector<NamedFile> sources;
    const std::optional<std::vector<std::string>> names = list_directory(source_directory_name);
    if (!names) return sources;
    for (const std::string& name : *names) {
        // A language's name: the prefix and a two-byte code, as kaldrun
        // opens them; a backup (TANGLOR.FR.bak) or a template that -o puts
        // in NLS is no source.
        if (!has_source_name_form(name)) continue;
        const std::string path = source_directory_path(name);
        if (const std::optional<FileIdentity> identity = identity_of_file(path.c_str())) {
            sources.push_back({*identity, path});
        }
    }
    return sources;
}

// Whether two paths name the same place by their text alone: "fr.po",
// "./fr.po" and "po//fr.po" against "po/fr.po"; "." steps and repeated
// separators (either kind) left out. ".." and links are not resolved, so
// that a second name of a file, which the identities catch, never passes as
// the file's own.
bool same_path_text(std::string_view first, std::string_view second)
{
    const auto steps = [](std::string_view path) {
        std::vector<std::string_view> kept;
        const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find_first_of("/\\", start);
            if (end == std::string_view::npos) end = path.size();
            const std::string_view step = path.substr(start, end - start);
            if (!step.empty() && step != ".") kept.push_back(step);
            start = end + 1;
        }
        if (absolute) kept.insert(kept.begin(), "/");
        return kept;
    };
    return steps(first) == steps(second);
}

} // namespace

bool may_replace_all(const std::vector<PlannedWrite>& writes, const WriteGuard& guard, Problems& problems)
{
    const std::vector<NamedFile> sources = language_sources();
    // The translators' files of later turns, by what they are now; a write's
    // own path among them is itself, not another file.
    std::vector<NamedFile> later;
    for (const std::string& path : guard.later) {
        const bool own = std::any_of(writes.begin(), writes.end(),
                                     [&](const PlannedWrite& write) { return same_path_text(write.path, path); });
        if (own) continue;
        if (const std::optional<FileIdentity> identity = identity_of_file(path.c_str())) later.push_back({*identity, path});
    }
    const std::string reference_path = source_directory_path(source_name_of(*LanguageCode::from_argument(default_language_code)));
    // Why write may not be replaced, being the file identity; nothing when it may.
    const auto linked = [&](const PlannedWrite& write, const FileIdentity& identity,
                            const std::vector<WrittenFile>& earlier_writes) -> std::optional<std::string> {
        for (const NamedFile& source : sources) {
            if (source.identity != identity || (write.is_source && same_but_case(source.path, write.path))) continue;
            return linked_to_source_text(source.path, write.is_source, same_but_case(source.path, reference_path));
        }
        for (const WrittenFile& written : guard.written) {
            if (written.identity == identity) return linked_to_written_text(written.path);
        }
        for (const NamedFile& file : later) {
            if (file.identity == identity) return linked_to_written_text(file.path);
        }
        for (const WrittenFile& written : earlier_writes) {
            if (written.identity == identity) return linked_to_written_text(written.path);
        }
        return std::nullopt;
    };
    bool may = true;
    std::vector<WrittenFile> earlier_writes;  // the writes before this one, as they are now
    for (const PlannedWrite& write : writes) {
        std::optional<std::string> refusal;
        const std::optional<FileIdentity> identity = identity_of_file(write.path.c_str());
        if (!regular_or_nothing(write.path)) refusal = cannot_write_text(static_cast<int>(ReplaceFailure::not_a_file), 0);
        else if (identity) refusal = linked(write, *identity, earlier_writes);
        if (identity) earlier_writes.push_back({*identity, write.path});
        if (!refusal) continue;
        problems.error(place(write.path), std::move(*refusal));
        may = false;
    }
    return may;
}

void add_translation_files_in(const std::string& directory, std::vector<std::string>& paths)
{
    const std::optional<std::vector<std::string>> names = list_directory(directory.c_str());
    if (!names) return;
    const bool ends_with_separator = !directory.empty() && (directory.back() == '/' || directory.back() == '\\');
    for (const std::string& name : *names) {
        if (!name.ends_with(".po") && !name.ends_with(".base")) continue;
        const std::string path = directory + (ends_with_separator ? "" : "/") + name;
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
}

void note_replaced(const std::string& path, WriteGuard& guard)
{
    if (const std::optional<FileIdentity> identity = identity_of_file(path.c_str())) {
        guard.written.push_back({*identity, path});
    }
}
