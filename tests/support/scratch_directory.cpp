/*
 * Manages a temporary directory and the process's current directory for tests. ScratchDirectory
 * makes a unique directory with mkdtemp, reads and writes files under it as raw bytes, and removes
 * the whole tree when destroyed. CurrentDirectoryChange switches the working directory and
 * restores the earlier one when it is destroyed.
 */
#include "support/scratch_directory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kaldrun-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable string.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write_file(const std::filesystem::path& relative_path, std::string_view bytes) const
{
    const std::filesystem::path file = path_ / relative_path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // flush reports the stream's state for the whole write, including a failed open, so one check
    // covers both.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::optional<std::string> ScratchDirectory::read_file(const std::filesystem::path& relative_path) const
{
    const std::filesystem::path file = path_ / relative_path;
    // A missing path or a directory gives nothing rather than empty bytes.
    if (!std::filesystem::is_regular_file(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CurrentDirectoryChange::CurrentDirectoryChange(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

CurrentDirectoryChange::~CurrentDirectoryChange()
{
    // The previous directory was recorded in the initialiser, before the change, so it is the one
    // restored.
    std::filesystem::current_path(previous_);
}
