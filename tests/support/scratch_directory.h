// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes bytes to the file at relative_path, creating its directories.
    void write_file(const std::filesystem::path& relative_path, std::string_view bytes) const;

    // The bytes of the file at relative_path, or nothing when it does not exist
    // or is not a regular file.
    std::optional<std::string> read_file(const std::filesystem::path& relative_path) const;

private:
    std::filesystem::path path_;
};

// Makes directory the current directory for the object's lifetime.
class CurrentDirectoryChange {
public:
    explicit CurrentDirectoryChange(const std::filesystem::path& directory);
    ~CurrentDirectoryChange();
    CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
    CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

private:
    std::filesystem::path previous_;
};
