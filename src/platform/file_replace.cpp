#include "platform/file_replace.h"

#include "platform/directory_listing.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include "platform/windows_headers.h"

#include "platform/windows_text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A new file is named after the file it replaces: this marker, then as many
// letters and digits as mkstemp puts in place of its XXXXXX.
constexpr std::string_view new_file_marker = ".new-";
constexpr std::size_t new_file_letters = 6;
constexpr char new_file_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

LeftoverReporter leftover_reporter = nullptr;

#if defined(_WIN32)

// A new file beside path, created exclusively, so that two runs never share
// one. Returns its descriptor and sets temporary_path, or -1. Its name has
// the pattern of mkstemp's, so that a leftover is found alike everywhere.
int create_temporary_beside(const std::string& path, std::string& temporary_path)
{
    const std::size_t letters = sizeof new_file_alphabet - 1;
    unsigned long long seed = GetCurrentProcessId() * 2654435761ull ^ GetTickCount() * 40503ull;
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        unsigned long long value = seed + attempt * 7919ull;
        temporary_path = path + std::string(new_file_marker);
        for (std::size_t letter = 0; letter < new_file_letters; ++letter) {
            temporary_path.push_back(new_file_alphabet[value % letters]);
            value /= letters;
        }
        const WideName wide(temporary_path.c_str());
        if (wide.get() == nullptr) return -1;
        const int descriptor = _wopen(wide.get(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    }
    return -1;
}

bool write_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned piece = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<unsigned>(bytes.size());
        const int written = _write(descriptor, bytes.data(), piece);
        if (written == 0) errno = ENOSPC;  // taken no byte: the disk is full
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool flush_to_disk(int descriptor) { return _commit(descriptor) == 0; }

bool close_descriptor(int descriptor) { return _close(descriptor) == 0; }

// Windows' rename refuses an existing target; MoveFileEx replaces it. Its
// failure is told through errno, as the C runtime's calls tell theirs.
bool rename_over(const std::string& from, const std::string& to)
{
    const WideName wide_from(from.c_str());
    const WideName wide_to(to.c_str());
    if (wide_from.get() == nullptr || wide_to.get() == nullptr) return false;
    if (MoveFileExW(wide_from.get(), wide_to.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    errno = errno_of_windows_error(GetLastError());
    return false;
}

// Removes the file at path; false when it is still there or never was.
bool remove_file(const std::string& path)
{
    const WideName wide(path.c_str());
    return wide.get() != nullptr && _wremove(wide.get()) == 0;
}

// stat's and mkdir's results (0, or -1 with errno), for the UTF-8 names
// through the wide calls; errno EINVAL for a name that is not UTF-8.
int status_of(const std::string& path, struct _stat64& status)
{
    const WideName wide(path.c_str());
    return wide.get() != nullptr ? _wstat64(wide.get(), &status) : -1;
}

int make_one_directory(const std::string& path)
{
    const WideName wide(path.c_str());
    return wide.get() != nullptr ? _wmkdir(wide.get()) : -1;
}

void keep_owner_and_permissions_of(const std::string&, int) {}

std::string file_behind(const std::string& path) { return path; }

} // namespace

bool regular_or_nothing(const std::string& path)
{
    struct _stat64 status {};
    if (status_of(path, status) == 0) return (status.st_mode & _S_IFMT) == _S_IFREG;
    return errno == ENOENT;
}

namespace {

constexpr const char* path_separators = "/\\";

// Windows has no signals that a console program would clean up after here:
// these keep the one replace_file for both.
class StoppingSignalsHeld {
public:
    StoppingSignalsHeld() {}
    ~StoppingSignalsHeld() {}
};
void watch_new_file(const std::string&) {}
void forget_new_file() {}
void raise_test_signal_before_rename() {}

#else

int create_temporary_beside(const std::string& path, std::string& temporary_path)
{
    std::string name = path + std::string(new_file_marker) + std::string(new_file_letters, 'X');
    const int descriptor = mkstemp(name.data());
    if (descriptor >= 0) temporary_path = name;
    return descriptor;
}

bool write_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;  // taken no byte: the disk is full
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool flush_to_disk(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

bool close_descriptor(int descriptor) { return close(descriptor) == 0; }

bool rename_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

// As on Windows: a removal's success, stat's and mkdir's results.
bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

int status_of(const std::string& path, struct stat& status) { return stat(path.c_str(), &status); }

int make_one_directory(const std::string& path) { return mkdir(path.c_str(), 0777); }

// Gives the new file at descriptor old_file's owner and group, or its group
// alone where the owner is refused (an ordinary user may not give a file
// away, but may give it a group the user is a member of). Returns false
// when neither was allowed: the file then stays the runner's, as without
// this, and is written all the same, the bytes being what matters.
bool give_owner_of(const struct stat& old_file, int descriptor)
{
    return fchown(descriptor, old_file.st_uid, old_file.st_gid) == 0 ||
           fchown(descriptor, static_cast<uid_t>(-1), old_file.st_gid) == 0;
}

// mkstemp makes a file that only its owner may read and that belongs to
// whoever runs the program: the file it replaces keeps its owner and group
// (a tree shared with a container whose root runs the tool stays the
// translator's) and its permissions, and a new file gets what the umask
// allows. The owner comes first, as a change of owner may clear the set-ID
// bits that the mode then sets again.
void keep_owner_and_permissions_of(const std::string& path, int descriptor)
{
    struct stat old_file {};
    if (stat(path.c_str(), &old_file) == 0) {
        give_owner_of(old_file, descriptor);
        fchmod(descriptor, old_file.st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

// The file that path names, through its symbolic links: renaming over a
// link would replace the link with a file of its own and leave the file it
// points at as it was. Any other path, and a link that leads nowhere, is
// itself, so that the new file's path reads as the one given.
std::string file_behind(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* const resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

// A link that leads nowhere is something, and so is a directory, a FIFO or
// a device.
bool regular_or_nothing(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

namespace {

constexpr const char* path_separators = "/";

// The signals that stop a run from outside (the terminal's Ctrl+C, kill, a
// closed session), after which the new file would stay beside the old one.
constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t stopping_signal_count = sizeof stopping_signals / sizeof stopping_signals[0];

// The new file's path, where a signal handler can read it: a handler may
// only call functions that are safe in one (unlink, sigaction, raise), so
// it finds the path in a fixed buffer, never in a string.
char pending_new_file[4096];
volatile std::sig_atomic_t new_file_pending = 0;
struct sigaction actions_before[stopping_signal_count];
bool handled[stopping_signal_count];

sigset_t stopping_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : stopping_signals) sigaddset(&set, signal_number);
    return set;
}

// Removes the new file, then ends the program by signal_number as its
// default action would: the status that the parent sees says which signal
// it was. The signal is blocked while its handler runs, so the one raised
// here is delivered, with the default action, as the handler returns.
void remove_new_file_and_stop(int signal_number)
{
    if (new_file_pending != 0) unlink(pending_new_file);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

// Holds the stopping signals back while it lives: one that arrives then
// waits, so that the handler never misses a new file that exists or
// removes a path that a rename has given to the replaced file.
class StoppingSignalsHeld {
public:
    StoppingSignalsHeld()
    {
        const sigset_t set = stopping_signal_set();
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~StoppingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    StoppingSignalsHeld(const StoppingSignalsHeld&) = delete;
    StoppingSignalsHeld& operator=(const StoppingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// With the stopping signals held: from now on each of them that would end
// the program removes the new file at path first. One that the program was
// started ignoring (nohup, a background job) stays ignored, and one with a
// handler of its own keeps it. A path too long for the buffer could not
// have been opened either; it is simply not watched.
void watch_new_file(const std::string& path)
{
    if (path.size() >= sizeof pending_new_file) return;
    std::memcpy(pending_new_file, path.c_str(), path.size() + 1);
    new_file_pending = 1;
    for (std::size_t index = 0; index < stopping_signal_count; ++index) {
        handled[index] = false;
        if (sigaction(stopping_signals[index], nullptr, &actions_before[index]) != 0) continue;
        if ((actions_before[index].sa_flags & SA_SIGINFO) != 0 || actions_before[index].sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = remove_new_file_and_stop;
        action.sa_mask = stopping_signal_set();
        handled[index] = sigaction(stopping_signals[index], &action, nullptr) == 0;
    }
}

// With the stopping signals held, once the new file is renamed or removed:
// the signals act as they did before watch_new_file.
void forget_new_file()
{
    if (new_file_pending == 0) return;
    new_file_pending = 0;
    for (std::size_t index = 0; index < stopping_signal_count; ++index) {
        if (handled[index]) sigaction(stopping_signals[index], &actions_before[index], nullptr);
        handled[index] = false;
    }
}

// The test seam: raises the signal numbered in KALDRUN_TEST_SIGNAL_BEFORE_RENAME,
// if any, to stop the program with its new file complete and not renamed.
void raise_test_signal_before_rename()
{
    const char* const value = std::getenv("KALDRUN_TEST_SIGNAL_BEFORE_RENAME");
    if (value == nullptr || *value == '\0') return;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    if (*end == '\0' && number > 0 && number < NSIG) raise(static_cast<int>(number));
}

#endif

// Whether name is that of a new file of replaced_name: replaced_name, the
// marker, and exactly the letters and digits that make it unique.
bool is_new_file_name(std::string_view name, std::string_view replaced_name)
{
    if (name.size() != replaced_name.size() + new_file_marker.size() + new_file_letters) return false;
    if (name.substr(0, replaced_name.size()) != replaced_name) return false;
    name.remove_prefix(replaced_name.size());
    if (name.substr(0, new_file_marker.size()) != new_file_marker) return false;
    name.remove_prefix(new_file_marker.size());
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c != '\0' && std::strchr(new_file_alphabet, c) != nullptr;
    });
}

// Tells the reporter, if one is set, of each new file of path's pattern in
// path's directory, in the order of their names. A directory that cannot
// be listed has none to tell of (replace_file then fails on its own).
void report_leftover_new_files(const std::string& path)
{
    if (leftover_reporter == nullptr) return;
    const std::size_t separator = path.find_last_of(path_separators);
    const std::string directory = separator == std::string::npos ? "."
                                  : separator == 0                ? path.substr(0, 1)
                                                                  : path.substr(0, separator);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    std::optional<std::vector<std::string>> names = list_directory(directory.c_str());
    if (!names) return;
    std::sort(names->begin(), names->end());
    for (const std::string& found : *names) {
        if (is_new_file_name(found, name)) leftover_reporter(path + found.substr(name.size()), path);
    }
}

} // namespace

void report_leftover_new_files_with(LeftoverReporter reporter) { leftover_reporter = reporter; }

ReplaceFailure replace_file(const std::string& given_path, std::string_view bytes, int* error)
{
    if (!regular_or_nothing(given_path)) return ReplaceFailure::not_a_file;
    const std::string path = file_behind(given_path);
    report_leftover_new_files(path);
    std::string temporary_path;
    int descriptor = -1;
    int system_error = 0;  // the errno value of the first call that failed
    {
        const StoppingSignalsHeld held;
        descriptor = create_temporary_beside(path, temporary_path);
        if (descriptor < 0) system_error = errno;
        if (descriptor >= 0) watch_new_file(temporary_path);
    }
    if (descriptor < 0) {
        if (error != nullptr) *error = system_error;
        return ReplaceFailure::cannot_create;
    }
    keep_owner_and_permissions_of(path, descriptor);
    const bool written = write_all(descriptor, bytes) && flush_to_disk(descriptor);
    if (!written) system_error = errno;
    const bool closed = close_descriptor(descriptor);
    if (written && !closed) system_error = errno;
    if (written && closed) raise_test_signal_before_rename();

    const StoppingSignalsHeld held;
    ReplaceFailure failure = ReplaceFailure::none;
    if (!written || !closed) {
        failure = ReplaceFailure::cannot_write;
    } else if (!rename_over(temporary_path, path)) {
        system_error = errno;
        failure = ReplaceFailure::cannot_rename;
    }
    if (failure != ReplaceFailure::none) {
        remove_file(temporary_path);
        if (error != nullptr) *error = system_error;
    }
    forget_new_file();
    return failure;
}

#if defined(_WIN32)
using PathStatus = struct _stat64;
#else
using PathStatus = struct stat;
#endif

bool is_directory(const std::string& path)
{
    PathStatus status {};
    return status_of(path, status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR;
}

DirectoryMade make_directory(const std::string& path, int* error)
{
    if (make_one_directory(path) == 0) return DirectoryMade::made;
    const int mkdir_error = errno;
    PathStatus status {};
    const bool followed = status_of(path, status) == 0;
    const int stat_error = errno;
    if (followed && (status.st_mode & S_IFMT) == S_IFDIR) return DirectoryMade::made;
    // EEXIST says only that the name is taken; what takes it is the fault.
    if (mkdir_error != EEXIST) {
        if (error != nullptr) *error = mkdir_error;
        return DirectoryMade::cannot_create;
    }
    if (followed) return DirectoryMade::not_a_directory;
    // The name is there but leads to nothing: a link to a missing file.
    if (stat_error == ENOENT || stat_error == ENOTDIR) return DirectoryMade::link_to_nothing;
    if (error != nullptr) *error = stat_error;
    return DirectoryMade::unresolved;
}
