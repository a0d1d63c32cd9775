// A start that fails: the message names what went wrong, and every list stays as it was,
// also when the write itself fails halfway.
#include "launchertest.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using namespace launcher;
using namespace launchertest;

struct TFailureCase {
    const char* Name;
    std::function<void(const TUserListTest&)> Break;
    // The message, with %F for the user's folder and %I for the installed list.
    std::string Message;
};

void PrintTo(const TFailureCase& c, std::ostream* out) { *out << c.Name; }

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    if (const auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), by);
    return text;
}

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
    EXPECT_EQ(result.Error, Replaced(Replaced(GetParam().Message, "%F", Folder()), "%I", Installed()));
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
    const auto before = HomeSnapshot();

    EXPECT_EQ(ExitStatusOfChild([this] {
                  if (!BecomeUnprivileged())
                      return kChildBroke;
                  const TListResult result = Start();
                  return result.Ok ? 0 : result.Error.find(kListName) != std::string::npos ? 1 : 2;
              }),
              1);
    EXPECT_EQ(HomeSnapshot(), before);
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
        EXPECT_EQ(result.Error.rfind("D'Lëscht " + Folder() + "/" + kListName + " kann net geschriwwe ginn: ", 0), 0u)
            << result.Error;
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

}  // namespace
