// Links and other things in place of the list or its stamp: nothing is ever written through a
// link, a link to a file is the user's own list, and what cannot be a list is named.
#include "launchertest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using namespace launcher;
using namespace launchertest;

// A file of the user's outside the list folder, which a link may point to.
constexpr const char* kElsewhere = "home/notes";

struct TLinkCase {
    const char* Name;
    std::function<void(const TUserListTest&, const std::string& elsewhere)> Plant;
    std::string Elsewhere;          // what the other file holds before and, always, after
    std::optional<TListAction> Action;  // none: the start is refused
    std::string Message;            // when refused, %L for the list's path
};

void PrintTo(const TLinkCase& c, std::ostream* out) { *out << c.Name; }

class LinkInPlace : public testing::TestWithParam<TLinkCase>, protected TUserListTest {
};

TEST_P(LinkInPlace, IsNeverWrittenThrough)
{
    const TLinkCase& c = GetParam();
    MakeFolder();
    m_dir.Write(kElsewhere, c.Elsewhere);
    Install(kNew);
    c.Plant(*this, m_dir.Path(kElsewhere));
    const auto before = HomeSnapshot();

    const TListResult result = Start();
    EXPECT_EQ(m_dir.Read(kElsewhere), c.Elsewhere);
    if (!c.Action) {
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Error, ReplacedAll(c.Message, "%L", Folder() + "/" + kListName));
        EXPECT_EQ(HomeSnapshot(), before);
        return;
    }
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Action, *c.Action);
    if (*c.Action == TListAction::KeptOwn) {
        EXPECT_EQ(HomeSnapshot(), before);
    } else {
        // A link in place of the stamp is replaced itself.
        EXPECT_EQ(Get(kListName), kNew);
        EXPECT_EQ(Get(kStampName), kNewStamp);
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Folder() + "/" + kStampName)));
    }
}

void LinkList(const TUserListTest& t, const std::string& to) { fs::create_symlink(to, t.Folder() + "/" + kListName); }
void LinkStamp(const TUserListTest& t, const std::string& to) { fs::create_symlink(to, t.Folder() + "/" + kStampName); }

INSTANTIATE_TEST_SUITE_P(
    UserList, LinkInPlace,
    testing::Values(
        // Another user's attack: a link to a file of the victim, and the stamp that makes it
        // look like an untouched copy of an older list.
        TLinkCase{"LinkWithTheStampOfWhatItPointsTo",
                  [](const TUserListTest& t, const std::string& to) {
                      LinkList(t, to);
                      t.Put(kStampName, kOldStamp);
                  },
                  kOld, TListAction::KeptOwn, ""},
        TLinkCase{"LinkWithoutStamp", LinkList, kOld, TListAction::KeptOwn, ""},
        // Equal to the installed list beside an older stamp, which a plain copy would rewrite.
        TLinkCase{"LinkToTheInstalledListsBytes",
                  [](const TUserListTest& t, const std::string& to) {
                      LinkList(t, to);
                      t.Put(kStampName, kOldStamp);
                  },
                  kNew, TListAction::KeptOwn, ""},
        TLinkCase{"StampThatIsALink",
                  [](const TUserListTest& t, const std::string& to) {
                      t.Put(kListName, kOld);
                      LinkStamp(t, to);
                  },
                  kOldStamp, TListAction::KeptOwn, ""},
        TLinkCase{"StampThatIsALinkAndNoList", LinkStamp, kOwnStamp, TListAction::Copied, ""},
        TLinkCase{"DanglingLink",
                  [](const TUserListTest& t, const std::string& to) { LinkList(t, to + ".gone"); },
                  kOld, std::nullopt,
                  "D'Lëscht %L ass e Link, deen op näischt weist. Maacht de Link richteg oder läscht en, da gëtt eng "
                  "nei Kopie ugeluecht."},
        TLinkCase{"LinkToAFolder",
                  [](const TUserListTest& t, const std::string&) { LinkList(t, t.Folder() + "/.."); },
                  kOld, std::nullopt,
                  "Amplaz vun der Lëscht %L ass en Dossier. Réckelt en ewech, da gëtt eng nei Kopie ugeluecht."},
        TLinkCase{"FolderInPlace",
                  [](const TUserListTest& t, const std::string&) { fs::create_directory(t.Folder() + "/" + kListName); },
                  kOld, std::nullopt,
                  "Amplaz vun der Lëscht %L ass en Dossier. Réckelt en ewech, da gëtt eng nei Kopie ugeluecht."},
        TLinkCase{"PipeInPlace",
                  [](const TUserListTest& t, const std::string&) {
                      ASSERT_EQ(::mkfifo((t.Folder() + "/" + kListName).c_str(), 0600), 0);
                  },
                  kOld, std::nullopt, "D'Lëscht %L ass keng gewéinlech Datei."}),
    [](const testing::TestParamInfo<TLinkCase>& info) { return std::string(info.param.Name); });

}  // namespace
