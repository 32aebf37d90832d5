// How kaldrun-po replaces a source or PO file, run for real in scratch
// directories: the new file keeps the old one's owner, group and mode, and a
// run stopped by a signal between making the new file and renaming it
// leaves the directory exactly as it was. POSIX only: ownership and signals
// are what is tested.

#include "support/golden_files.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if !defined(_WIN32)

// How a child is started, beyond the usual: an environment variable, a
// signal it starts ignoring (as under nohup), and the user it runs as.
struct ChildStart {
    std::string environment;      // NAME=VALUE, or empty
    bool ignore_hangups = false;
    uid_t user = 0;               // 0: the tests' own user and groups
    gid_t group = 0;
    std::vector<gid_t> groups;
};

struct ChildEnd {
    int exit_status = -1;  // the exit code, or -1 when a signal ended it
    int signal = 0;        // the signal that ended it, or 0
    std::string standard_error;
};

// Runs kaldrun-po with words in directory, standard input empty, standard
// output thrown away, and waits for it.
ChildEnd run_po_started(const std::vector<std::string>& words, const fs::path& directory, const ChildStart& start)
{
    const ScratchDirectory streams;
    const std::string error_path = (streams.path() / "stderr").string();
    std::vector<std::string> arguments{KALDRUN_PO_BINARY};
    arguments.insert(arguments.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string environment = start.environment;

    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int output = open("/dev/null", O_WRONLY);
        const int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        if (!environment.empty()) putenv(environment.data());
        if (start.ignore_hangups) signal(SIGHUP, SIG_IGN);
        if (start.user != 0 && (setgroups(start.groups.size(), start.groups.data()) != 0 ||
                                setgid(start.group) != 0 || setuid(start.user) != 0)) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildEnd end;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return end;
    if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.standard_error = read_file_bytes(error_path).value_or("");
    return end;
}

// A start with the test seam set to raise signal_number before the rename.
ChildStart signalled_before_rename(int signal_number)
{
    ChildStart start;
    start.environment = "KALDRUN_TEST_SIGNAL_BEFORE_RENAME=" + std::to_string(signal_number);
    return start;
}

ChildEnd run_po(const std::vector<std::string>& words, const fs::path& directory)
{
    return run_po_started(words, directory, {});
}

// Each file of after is the file of the same name in before, byte for
// byte, and there are no others.
void expect_same_files(const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after)
{
    std::vector<std::string> names_before;
    std::vector<std::string> names_after;
    for (const auto& [name, bytes] : before) names_before.push_back(name);
    for (const auto& [name, bytes] : after) names_after.push_back(name);
    EXPECT_EQ(names_after, names_before);
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old != before.end()) {
            EXPECT_TRUE(bytes == old->second) << name << " changed";
        }
    }
}

// The example project with its PO files exported, and po/fr.po translating
// 1.2 anew, so that an import changes NLS/TANGLOR.FR.
void make_project(const ScratchDirectory& scratch)
{
    fs::copy(fs::path(KALDRUN_EXAMPLES_DIR) / "NLS", scratch.path() / "NLS", fs::copy_options::recursive);
    const ChildEnd exported = run_po({"export"}, scratch.path());
    ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
    std::string po = scratch.read_file("po/fr.po").value_or("");
    const std::string done = "msgstr \"Termin\xc3\xa9.\"";
    ASSERT_NE(po.find(done), std::string::npos) << po;
    po.replace(po.find(done), done.size(), "msgstr \"Fini.\"");
    scratch.write_file("po/fr.po", po);
}

struct stat status_of(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}


// A file that import or export replaces keeps its owner, group and mode:
// a tree that a container's root works on stays its translator's. Needs
// root, as CI is, to give the files away.
void owner_group_and_mode_are_kept()
{
    struct Case {
        std::vector<std::string> words;
        const char* file;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {{"import", "po/fr.po"}, "NLS/TANGLOR.FR", 0640},
        {{"import", "po/fr.po"}, "po/fr.base", 0604},
        {{"export", "fr"}, "po/fr.po", 0600},
        {{"export", "fr"}, "po/tanglor.pot", 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words.front() << " " << c.file);
        ScratchDirectory scratch;
        ASSERT_NO_FATAL_FAILURE(make_project(scratch));
        const fs::path file = scratch.path() / c.file;
        ASSERT_EQ(chown(file.c_str(), 1234, 5678), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        const ino_t old_inode = status_of(file).st_ino;

        const ChildEnd ran = run_po(c.words, scratch.path());
        ASSERT_EQ(ran.exit_status, 0) << ran.standard_error;
        const struct stat now = status_of(file);
        EXPECT_NE(now.st_ino, old_inode) << "not replaced, so nothing is shown";
        EXPECT_EQ(now.st_uid, 1234u);
        EXPECT_EQ(now.st_gid, 5678u);
        EXPECT_EQ(now.st_mode & 07777, c.mode);
    }
}

// An ordinary user cannot give a file away: the file is still replaced,
// becomes the user's, and keeps its group, which the user is a member of
// (not the user's own group), and its mode.
void ordinary_user_keeps_the_group()
{
    ScratchDirectory scratch;
    ASSERT_NO_FATAL_FAILURE(make_project(scratch));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path())) {
        ASSERT_EQ(lchown(entry.path().c_str(), 1234, 1234), 0);
    }
    ASSERT_EQ(chown(scratch.path().c_str(), 1234, 1234), 0);
    const fs::path source = scratch.path() / "NLS/TANGLOR.FR";
    ASSERT_EQ(chown(source.c_str(), 4321, 5678), 0);
    ASSERT_EQ(chmod(source.c_str(), 0664), 0);
    ChildStart start;
    start.user = 1234;
    start.group = 1234;
    start.groups = {1234, 5678};
    const ChildEnd ran = run_po_started({"import", "po/fr.po"}, scratch.path(), start);
    ASSERT_EQ(ran.exit_status, 0) << ran.standard_error;
    const struct stat now = status_of(source);
    EXPECT_EQ(now.st_uid, 1234u);
    EXPECT_EQ(now.st_gid, 5678u);
    EXPECT_EQ(now.st_mode & 07777, 0664u);
    EXPECT_NE(scratch.read_file("NLS/TANGLOR.FR").value_or("").find("1.2:Fini.\r\n"), std::string::npos);
}

// Whether every folder above the built kaldrun-po lets other users through,
// so that a run as another user can start it.
bool program_reachable_by_others()
{
    for (fs::path folder = fs::path(KALDRUN_PO_BINARY).parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
        struct stat status {};
        if (stat(folder.c_str(), &status) != 0 || (status.st_mode & 0001) == 0) return false;
    }
    return true;
}

// A test whose body is a plain function, for the tests registered below.
class FunctionTest : public testing::Test {
public:
    explicit FunctionTest(void (*body)()) : body_(body) {}
    void TestBody() override { body_(); }

private:
    void (*body_)();
};

// The tests that give files away or start a run as another user exist only
// where the tests are listed by root (CI runs as root), and the second only
// where that user can reach the program: elsewhere they are not registered,
// rather than registered and skipped.
[[maybe_unused]] const bool ownership_tests_registered = [] {
    if (geteuid() != 0) return false;
    testing::RegisterTest("PoReplace", "OwnerGroupAndModeAreKept", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new FunctionTest(owner_group_and_mode_are_kept); });
    if (program_reachable_by_others()) {
        testing::RegisterTest("PoReplace", "OrdinaryUserKeepsTheGroup", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> testing::Test* { return new FunctionTest(ordinary_user_keeps_the_group); });
    }
    return true;
}();

// A run stopped by SIGINT, SIGTERM or SIGHUP with its new file complete and
// not yet renamed (the test seam stops it there) removes the new file and
// dies by that signal: every file of the project is as it was, byte for
// byte, and nothing is added. The file replaced first is NLS/TANGLOR.FR for
// the import, po/tanglor.pot for the export, made stale here so that the
// export would change it.
TEST(PoReplace, StoppedRunLeavesEveryFileAsItWas)
{
    struct Case {
        std::vector<std::string> words;
        int signal;
    };
    const std::vector<Case> cases = {
        {{"import", "po/fr.po"}, SIGINT},
        {{"import", "po/fr.po"}, SIGHUP},
        {{"export", "fr"}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words.front() << " stopped by signal " << c.signal);
        ScratchDirectory scratch;
        ASSERT_NO_FATAL_FAILURE(make_project(scratch));
        scratch.write_file("po/tanglor.pot", "stale\n");
        const std::map<std::string, std::string> before = files_under(scratch.path());

        const ChildEnd ran = run_po_started(c.words, scratch.path(), signalled_before_rename(c.signal));
        EXPECT_EQ(ran.signal, c.signal) << "exit status " << ran.exit_status << ": " << ran.standard_error;
        expect_same_files(before, files_under(scratch.path()));
    }
}

// A hangup that the run was started ignoring (nohup) stays ignored: the
// run goes on, and replaces the source.
TEST(PoReplace, IgnoredHangupDoesNotStopTheRun)
{
    ScratchDirectory scratch;
    ASSERT_NO_FATAL_FAILURE(make_project(scratch));
    ChildStart start = signalled_before_rename(SIGHUP);
    start.ignore_hangups = true;
    const ChildEnd ran = run_po_started({"import", "po/fr.po"}, scratch.path(), start);
    ASSERT_EQ(ran.signal, 0) << "the ignored hangup stopped the run";
    ASSERT_EQ(ran.exit_status, 0) << ran.standard_error;
    EXPECT_NE(scratch.read_file("NLS/TANGLOR.FR").value_or("").find("1.2:Fini.\r\n"), std::string::npos);
    for (const auto& [name, bytes] : files_under(scratch.path())) EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
}

#endif

} // namespace
