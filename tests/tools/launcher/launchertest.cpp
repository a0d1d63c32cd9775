#include "launchertest.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace launchertest {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

TUserListTest::TUserListTest()
{
    fs::create_directories(m_dir.Path("installed"));
    fs::create_directories(m_dir.Path(kHome));
    // Nobody must reach these, in the tests that run a child as nobody.
    fs::permissions(m_dir.Path(""), fs::perms::others_exec, fs::perm_options::add);
}

void TUserListTest::Put(const char* name, const std::string& bytes) const
{
    fs::create_directories(Folder());
    m_dir.Write(std::string(kFolder) + "/" + name, bytes);
}

std::string TUserListTest::Get(const char* name) const { return m_dir.Read(std::string(kFolder) + "/" + name); }

std::vector<std::string> TUserListTest::Entries() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> TUserListTest::HomeSnapshot() const
{
    std::map<std::string, std::string> snapshot;
    const fs::path home = m_dir.Path(kHome);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        const std::string name = fs::relative(entry.path(), home).string();
        snapshot[name] = entry.is_directory() ? "(folder)" : m_dir.Read(std::string(kHome) + "/" + name);
    }
    return snapshot;
}

bool BecomeUnprivileged()
{
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

}  // namespace launchertest
