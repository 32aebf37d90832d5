#include "po_tool/write_guard.h"

#include "catalogue/language_code.h"
#include "platform/directory_listing.h"
#include "platform/file_replace.h"
#include "po_tool/po_messages.h"
#include "source/source_files.h"

#include <algorithm>
#include <optional>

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
        if (name.size() != source_name_prefix.size() + 2 ||
            !same_but_case(std::string_view(name).substr(0, source_name_prefix.size()), source_name_prefix)) {
            continue;
        }
        const std::string path = std::string(source_directory_name) + "/" + name;
        if (const std::optional<FileIdentity> identity = identity_of_file(path.c_str())) {
            sources.push_back({*identity, path});
        }
    }
    return sources;
}

} // namespace

bool may_replace_all(const std::vector<PlannedWrite>& writes, const WriteGuard& guard, Problems& problems)
{
    const std::vector<NamedFile> sources = language_sources();
    std::vector<std::optional<FileIdentity>> identities;
    for (const PlannedWrite& write : writes) identities.push_back(identity_of_file(write.path.c_str()));
    const std::string reference_path =
        std::string(source_directory_name) + "/" + std::string(source_name_prefix) + default_language_code;
    bool may = true;
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const PlannedWrite& write = writes[index];
        const std::optional<FileIdentity>& identity = identities[index];
        const auto refuse = [&](std::string text) {
            problems.error(place(write.path), std::move(text));
            may = false;
        };
        if (!regular_or_nothing(write.path)) {
            refuse(cannot_write_text(static_cast<int>(ReplaceFailure::not_a_file)));
            continue;
        }
        if (!identity) continue;  // nothing there yet
        bool refused = false;
        for (const NamedFile& source : sources) {
            if (source.identity != *identity || (write.is_source && same_but_case(source.path, write.path))) continue;
            refuse(linked_to_source_text(source.path, write.is_source, same_but_case(source.path, reference_path)));
            refused = true;
            break;
        }
        if (refused) continue;
        for (const WrittenFile& written : guard.written) {
            if (written.identity != *identity) continue;
            refuse(linked_to_written_text(written.path));
            refused = true;
            break;
        }
        if (refused) continue;
        for (const std::string& later : guard.later) {
            const bool own = std::any_of(writes.begin(), writes.end(),
                                         [&](const PlannedWrite& planned) { return planned.path == later; });
            if (own || identity_of_file(later.c_str()) != identity) continue;
            refuse(linked_to_written_text(later));
            refused = true;
            break;
        }
        if (refused) continue;
        for (std::size_t other = 0; other < index; ++other) {
            if (identities[other] != identity) continue;
            refuse(linked_to_written_text(writes[other].path));
            break;
        }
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
