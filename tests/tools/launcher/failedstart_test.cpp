// A start that fails: the message names what went wrong, and every list stays as it was,
// also when the write itself fails halfway.
#include "launchertest.h"

#include <gtest/gtest.h>

#include "childprocess.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

namespace fs = std::filesystem;

namespace {

using namespace launcher;
using namespace launchertest;
using testsupport::ExitStatusOfChild;
using testsupport::kChildBroke;

// Hands the home folder to nobody, when the test runs as root, so that a child that becomes
// nobody finds it its own.
void HandHomeToNobody(const std::string& home)
{
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(home.c_str(), kNobody, kNobody), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}

// Drops root's right to write anything: a child that is root becomes nobody.
bool BecomeUnprivileged()
{
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

struct TFailureCase {
    const char* Name;
    std::function<void(const TUserListTest&)> Break;
    // The message, with %F for the user's folder and %I for the installed list.
    std::string Message;
};

void PrintTo(const TFailureCase& c, std::ostream* out) { *out << c.Name; }

class FailedStart : public testing::TestWithParam<TFailureCase>, protected TUserListTest {};

// Every case starts from an untouched copy of an older list, which the start would refresh.
TEST_P(FailedStart, SaysWhyAndLeavesEveryFileAsItWas)
{
    Put(kListName, kOld);
    Put(kStampName, kOldStamp);
    Install(kNew);
    GetParam().Break(*this);
    const auto before = HomeSnapshot();

    const TListResult result = Start();
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, ReplacedAll(ReplacedAll(GetParam().Message, "%F", Folder()), "%I", Installed()));
    EXPECT_EQ(HomeSnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    UserList, FailedStart,
    testing::Values(
        TFailureCase{"FileInPlaceOfTheFolder",
                     [](const TUserListTest& t) {
                         fs::remove_all(t.Folder());
                         std::ofstream(t.Folder()) << kOwn;
                     },
                     "%F ass keen Dossier."},
        TFailureCase{"FileInPlaceOfAParent",
                     [](const TUserListTest& t) {
                         const fs::path share = fs::path(t.Folder()).parent_path();
                         fs::remove_all(share);
                         std::ofstream(share) << kOwn;
                     },
                     "Den Dossier %F kann net ugeluecht ginn: Not a directory."},
        TFailureCase{"InstalledListMissing", [](const TUserListTest& t) { fs::remove(t.Installed()); },
                     "Déi installéiert Lëscht %I kann net gelies ginn: No such file or directory."},
        TFailureCase{"InstalledListIsAFolder",
                     [](const TUserListTest& t) {
                         fs::remove(t.Installed());
                         fs::create_directory(t.Installed());
                     },
                     "Déi installéiert Lëscht %I kann net gelies ginn: file to open is a directory."}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.Name); });

class UserListFailure : public testing::Test, protected TUserListTest {};

TEST_F(UserListFailure, FolderThatMayNotBeWrittenKeepsTheList)
{
    Put(kListName, kOld);
    Put(kStampName, kOldStamp);
    Install(kNew);
    fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    HandHomeToNobody(m_dir.Path(kHome));
    const auto before = HomeSnapshot();

    EXPECT_EQ(ExitStatusOfChild([this] {
                  if (!BecomeUnprivileged())
                      return kChildBroke;
                  const TListResult result = Start();
                  return result.Ok ? 0 : result.Error.find(kListName) != std::string::npos ? 1 : 2;
              }),
              1);
    EXPECT_EQ(HomeSnapshot(), before);
    fs::permissions(Folder(), fs::perms::owner_all);
}

// Files may grow no larger than a few kilobytes while this object lives: a write beyond
// that fails with EFBIG, as on a full disk, in the middle of the copy.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Set() const { return m_set; }

private:
    rlimit m_saved {};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

constexpr rlim_t kSizeLimit = 4096;
const std::string kLargeList(16 * kSizeLimit, 'x');

TEST_F(UserListFailure, CopyCutShortLeavesNoListAndTheNextStartMakesIt)
{
    Install(kLargeList);
    {
        const TFileSizeLimit limit(kSizeLimit);
        ASSERT_TRUE(limit.Set());
        const TListResult result = Start();
        EXPECT_FALSE(result.Ok);
        // The system's own reason, never a made-up one.
        EXPECT_EQ(result.Error, "D'Lëscht " + Folder() + "/" + kListName + " kann net geschriwwe ginn: File too large.");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{kStampName});

    const TListResult again = Start();
    ASSERT_TRUE(again.Ok) << again.Error;
    EXPECT_EQ(again.Action, TListAction::Copied);
    EXPECT_EQ(Get(kListName), kLargeList);
    EXPECT_EQ(Entries(), (std::vector<std::string>{kListName, kStampName}));
}

TEST_F(UserListFailure, RefreshCutShortKeepsTheOldCopyAndTheNextStartRefreshes)
{
    Put(kListName, kOld);
    Put(kStampName, kOldStamp);
    Install(kLargeList);
    {
        const TFileSizeLimit limit(kSizeLimit);
        ASSERT_TRUE(limit.Set());
        EXPECT_FALSE(Start().Ok);
    }
    EXPECT_EQ(Get(kListName), kOld);
    EXPECT_EQ(Get(kStampName), kOldStamp);
    EXPECT_EQ(Entries(), (std::vector<std::string>{kListName, kStampName}));

    EXPECT_EQ(Start().Action, TListAction::Refreshed);
    EXPECT_EQ(Get(kListName), kLargeList);
}

constexpr const char* kSmallDisk = "size=8k";

// The user's folder on a disk too small for the new list, in a mount namespace of the child's
// own; only root may make one. The old list and its stamp lie on that disk, and only the child
// sees them, so it is the child that finds them unchanged.
TEST_F(UserListFailure, FullDiskIsNamedAndKeepsTheList)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount a small disk";
    MakeFolder();
    Install(kLargeList);
    const std::string folder = Folder();
    constexpr int kNoNamespace = 3;
    constexpr int kOtherMessage = 4;
    constexpr int kListChanged = 5;
    const int status = ExitStatusOfChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tavr2-test", folder.c_str(), "tmpfs", 0, kSmallDisk) != 0)
            return kNoNamespace;
        Put(kListName, kOld);
        Put(kStampName, kOldStamp);
        const TListResult result = Start();
        const std::string named = "D'Lëscht " + folder + "/" + kListName + " kann net geschriwwe ginn: No space left on device.";
        if (result.Ok || result.Error != named) {
            std::cerr << "the refresh said: " << (result.Ok ? "(nothing, it went through)" : result.Error) << "\n";
            return kOtherMessage;
        }
        // Nothing of the cut-short copy is left on the small disk, and the old copy is whole.
        const std::vector<std::string> entries = Entries();
        if (entries != std::vector<std::string>{kListName, kStampName} || Get(kListName) != kOld ||
            Get(kStampName) != kOldStamp) {
            std::cerr << "after the refresh the folder holds " << testing::PrintToString(entries) << "\n";
            for (const std::string& name : entries)
                std::cerr << name << ": " << testing::PrintToString(Get(name.c_str())) << "\n";
            return kListChanged;
        }
        return 0;
    });
    if (status == kNoNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

}  // namespace
