// The list folder and those above it: refused, with the fix, when anyone else could write them.
#include "launchertest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using namespace launcher;
using namespace launchertest;

constexpr fs::perms kOpen = fs::perms::all;
constexpr fs::perms kGroupWrites = fs::perms::owner_all | fs::perms::group_all;

class TFolderCheckTest : public TUserListTest {
public:
    std::string Path(const std::string& name) const { return m_dir.Path(name); }
    void Mode(const std::string& name, fs::perms mode) const { fs::permissions(m_dir.Path(name), mode); }
    void Make(const std::string& name, fs::perms mode) const
    {
        fs::create_directories(m_dir.Path(name));
        Mode(name, mode);
    }
};

struct TCheckCase {
    const char* Name;
    std::function<void(const TFolderCheckTest&)> Prepare;
    const char* DataHome;  // under the scratch folder; nullptr: none, the list folder is under home
    // The message, %D standing for the scratch folder; empty when the start goes ahead.
    std::string Message;
    enum { Anyone, Root, NotRoot } RunsAs = Anyone;
};

void PrintTo(const TCheckCase& c, std::ostream* out) { *out << c.Name; }

class FolderCheck : public testing::TestWithParam<TCheckCase>, protected TFolderCheckTest {};

TEST_P(FolderCheck, RefusesWhatOthersCouldWrite)
{
    const TCheckCase& c = GetParam();
    if (c.RunsAs == TCheckCase::Root && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    if (c.RunsAs == TCheckCase::NotRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root's own folders are root's";
    Put(kListName, kOld);
    Put(kStampName, kOldStamp);
    Install(kNew);
    c.Prepare(*this);
    TEnvironment environment = Environment();
    std::string folder = Folder();
    if (c.DataHome) {
        environment.XdgDataHome = Path(c.DataHome);
        folder = UserListFolder(environment).Folder;
    }
    const auto before = HomeSnapshot();

    const TListResult result = PrepareUserList(folder, Installed(), environment);
    if (c.Message.empty()) {
        EXPECT_TRUE(result.Ok) << result.Error;
        return;
    }
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, ReplacedAll(c.Message, "%D", Path("")));
    EXPECT_EQ(HomeSnapshot(), before);
}

const std::string kOpenListFolder =
    "Den Dossier %D/home/.local/share/tavr2 ka vun anere Benotzer geännert ginn, dofir gëtt d'Lëscht do net "
    "benotzt. Maacht en zou: chmod 700 %D/home/.local/share/tavr2";

std::string OpenAbove(const std::string& folder)
{
    return "Den Dossier " + folder + " ka vun anere Benotzer geännert ginn, dofir gëtt d'Lëscht do net benotzt. "
           "Maacht en zou: chmod go-w " + folder;
}

std::string NotYours(const std::string& folder)
{
    return "Den Dossier " + folder + " gehéiert net Iech, dofir gëtt d'Lëscht do net benotzt. Setzt XDG_DATA_HOME "
           "op en Dossier, deen Iech gehéiert.";
}

INSTANTIATE_TEST_SUITE_P(
    UserList, FolderCheck,
    testing::Values(
        TCheckCase{"PrivateFolders", [](const TFolderCheckTest&) {}, nullptr, ""},
        TCheckCase{"ListFolderOpenToAll",
                   [](const TFolderCheckTest& t) { t.Mode("home/.local/share/tavr2", kOpen); }, nullptr,
                   kOpenListFolder},
        TCheckCase{"ListFolderOpenToItsGroup",
                   [](const TFolderCheckTest& t) { t.Mode("home/.local/share/tavr2", kGroupWrites); }, nullptr,
                   kOpenListFolder},
        TCheckCase{"FolderAboveOpen", [](const TFolderCheckTest& t) { t.Mode("home/.local/share", kOpen); },
                   nullptr, OpenAbove("%D/home/.local/share")},
        TCheckCase{"HomeOpen", [](const TFolderCheckTest& t) { t.Mode("home", kGroupWrites); }, nullptr,
                   OpenAbove("%D/home")},
        // Above the home folder is the system's business.
        TCheckCase{"OpenFolderAboveTheHome", [](const TFolderCheckTest& t) { t.Mode("", kOpen); }, nullptr, ""},
        // Outside the home folder, every folder up to / counts.
        TCheckCase{"OpenFolderAboveADataHomeOutside",
                   [](const TFolderCheckTest& t) {
                       t.Make("data", fs::perms::owner_all);
                       t.Mode("", kOpen);
                   },
                   "data", OpenAbove("%D")},
        TCheckCase{"PrivateDataHomeOutside", [](const TFolderCheckTest& t) { t.Make("data", fs::perms::owner_all); },
                   "data", ""},
        // Sticky and open is safe only as root's, as /tmp is.
        TCheckCase{"StickyFolderOfTheUser",
                   [](const TFolderCheckTest& t) { t.Make("shared", kOpen | fs::perms::sticky_bit); }, "shared",
                   OpenAbove("%D/shared"), TCheckCase::NotRoot},
        // Whoever writes a folder on the way may turn a link there elsewhere: the path as
        // written counts, not only where it leads.
        TCheckCase{"LinkThroughAnOpenFolder",
                   [](const TFolderCheckTest& t) {
                       t.Make("open", kOpen);
                       fs::create_directory_symlink(t.Path("home/.local/share"), t.Path("open/data"));
                   },
                   "open/data", OpenAbove("%D/open")},
        TCheckCase{"LinkToAnOpenFolder",
                   [](const TFolderCheckTest& t) {
                       t.Make("open/tavr2", fs::perms::owner_all);
                       t.Mode("open", kOpen);
                       fs::create_directory_symlink(t.Path("open"), t.Path("home/data"));
                   },
                   "home/data", OpenAbove("%D/open")},
        TCheckCase{"ListFolderOfAnotherUser",
                   [](const TFolderCheckTest& t) {
                       ASSERT_EQ(::chown(t.Path("home/.local/share/tavr2").c_str(), kNobody, kNobody), 0);
                   },
                   nullptr, NotYours("%D/home/.local/share/tavr2"), TCheckCase::Root},
        TCheckCase{"FolderAboveOfAnotherUser",
                   [](const TFolderCheckTest& t) {
                       ASSERT_EQ(::chown(t.Path("home/.local").c_str(), kNobody, kNobody), 0);
                   },
                   nullptr, NotYours("%D/home/.local"), TCheckCase::Root},
        // Another user's link in a folder such as /tmp, which lets its owner alone replace it:
        // where it leads now is the user's own folder, but not for long.
        TCheckCase{"LinkOfAnotherUser",
                   [](const TFolderCheckTest& t) {
                       t.Make("shared", kOpen | fs::perms::sticky_bit);
                       fs::create_directory_symlink(t.Path("home/.local/share"), t.Path("shared/data"));
                       ASSERT_EQ(::lchown(t.Path("shared/data").c_str(), kNobody, kNobody), 0);
                   },
                   "shared/data", NotYours("%D/shared/data"), TCheckCase::Root},
        // The same link met only inside where a link of the user's own leads.
        TCheckCase{"LinkOfAnotherUserBehindOwnLink",
                   [](const TFolderCheckTest& t) {
                       t.Make("shared", kOpen | fs::perms::sticky_bit);
                       fs::create_directory_symlink(t.Path("home/.local/share"), t.Path("shared/hop"));
                       ASSERT_EQ(::lchown(t.Path("shared/hop").c_str(), kNobody, kNobody), 0);
                       fs::create_directory_symlink(t.Path("shared/hop"), t.Path("home/data"));
                   },
                   "home/data", NotYours("%D/shared/hop"), TCheckCase::Root},
        // Links of the user's own are fine.
        TCheckCase{"OwnLinks",
                   [](const TFolderCheckTest& t) {
                       t.Make("mine", fs::perms::owner_all);
                       fs::create_directory_symlink(t.Path("home/.local/share"), t.Path("mine/hop"));
                       fs::create_directory_symlink(t.Path("mine/hop"), t.Path("home/data"));
                   },
                   "home/data", ""}),
    [](const testing::TestParamInfo<TCheckCase>& info) { return std::string(info.param.Name); });

}  // namespace
