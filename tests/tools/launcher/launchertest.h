// The launcher tests' fixture: an installed list and a home folder in a scratch folder.
#pragma once

#include "scratchdir.h"
#include "tools/launcher/userlist.h"

#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace launchertest {

// SHA-256 of the three lists the tests use, as the stamp holds it.
inline const std::string kOld = "old list";
inline const std::string kNew = "new list";
inline const std::string kOwn = "own list";
inline const std::string kOldStamp = "09f8deb898bb22f6fe6e9900d7e8fe90cbf786bafbeba4dea7bcd309dda5d8d7\n";
inline const std::string kNewStamp = "f933838d2c07c6495d325020aab87742c1a5299781cb780e816d2310791a45f7\n";
inline const std::string kOwnStamp = "21295ff1e31469b68aa411dc05350fe405434c4122726952c6ac6b83cbfd3b3d\n";

inline constexpr const char* kHome = "home";
inline constexpr const char* kFolder = "home/.local/share/tavr2";
inline constexpr const char* kInstalled = "installed/tavr2.dat";
#ifndef _WIN32
// The user the tests give a file or folder to when it must belong to someone else.
inline constexpr uid_t kNobody = 65534;
#endif

// TEXT with every MARK in it replaced by BY: an expected message with its paths filled in.
inline std::string ReplacedAll(std::string text, const std::string& mark, const std::string& by)
{
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

class TUserListTest {
public:
    TUserListTest();

    std::string Folder() const { return m_dir.Path(kFolder); }
    std::string Installed() const { return m_dir.Path(kInstalled); }
    void Install(const std::string& bytes) const { m_dir.Write(kInstalled, bytes); }
    // Makes the user's folder, private as the launcher makes it.
    void MakeFolder() const;
    // Puts a file into the user's folder, making the folder first.
    void Put(const char* name, const std::string& bytes) const;
    std::string Get(const char* name) const;
    // The names in the user's folder, sorted.
    std::vector<std::string> Entries() const;
    // Every file and folder under the home folder with the bytes of each file.
    std::map<std::string, std::string> HomeSnapshot() const;
    // The environment of a user whose home folder is the scratch folder's home.
    launcher::TEnvironment Environment() const;
    launcher::TListResult Start() const { return launcher::PrepareUserList(Folder(), Installed(), Environment()); }

protected:
    TScratchDir m_dir;
};

}  // namespace launchertest
