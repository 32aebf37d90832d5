/*
 * Holds the helpers the golden-file tests share. They list case folders in a fixed order, read and
 * write whole files as raw bytes, and snapshot a directory tree as a map from relative path to
 * bytes. They also split text into words, read the bless switch, and turn folder names into test
 * names.
 */
#include "support/golden_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

std::vector<std::string> case_folder_names(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no set order, so the names are sorted to fix the order of the
    // cases.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> files_under(const std::filesystem::path& directory, bool links_as_targets)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code error;
    // A missing directory gives an empty map rather than an exception from the iterator.
    if (!fs::exists(directory, error)) return files;
    // Incremented with an error code: a link loop must not stop the walk.
    for (fs::recursive_directory_iterator entry(directory), end; entry != end; entry.increment(error)) {
        const std::string name = entry->path().lexically_relative(directory).generic_string();
        // The link test comes before is_regular_file, which follows links, so a link to a file is
        // recorded as its target rather than as the file's bytes.
        if (links_as_targets && entry->is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry->path()).generic_string();
        } else if (entry->is_regular_file(error)) {
            // A file that cannot be opened is kept with empty bytes, so it still shows in the map.
            files[name] = read_file_bytes(entry->path()).value_or("");
        }
    }
    return files;
}

bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // Checking good() after close covers a failed open, a failed write and a failed flush alike.
    return out.good();
}

std::vector<std::string> words_of(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool blessing()
{
    const char* bless = std::getenv("KALDRUN_BLESS");
    // Only the exact value "1" turns blessing on; any other value, or none, leaves the tests
    // comparing.
    return bless != nullptr && std::string(bless) == "1";
}

std::string test_name_of_case(std::string name)
{
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}
