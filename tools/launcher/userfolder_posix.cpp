#include "tools/launcher/userfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace launcher {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;  // what the XDG base directory rules ask for new folders
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
constexpr uid_t kRoot = 0;

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The path with every link resolved; empty when some part of it does not exist.
std::string RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

TFolderCheck Fault(EFolderFault fault, const std::string& folder, bool isListFolder)
{
    return {fault, folder, {}, isListFolder};
}

// One real folder: the list folder must be the user's; one above it may also be root's, and
// then a sticky one may be open to all.
TFolderCheck CheckOne(const std::string& folder, bool isListFolder)
{
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        return {EFolderFault::CannotMake, folder, std::strerror(errno), isListFolder};
    const uid_t user = ::geteuid();
    const bool mine = status.st_uid == user;
    const bool trusted = mine || (!isListFolder && status.st_uid == kRoot);
    const bool open = (status.st_mode & kWritableByOthers) != 0 &&
                      !(!isListFolder && status.st_uid == kRoot && (status.st_mode & S_ISVTX) != 0);
    if (!trusted)
        return Fault(open ? EFolderFault::OthersAndNotYours : EFolderFault::NotYours, folder, isListFolder);
    if (open)
        return Fault(mine ? EFolderFault::OpenToOthers : EFolderFault::OthersAndNotYours, folder, isListFolder);
    return {};
}

// Every link met on the way to the folder, each where it lies (the folder that holds it
// resolved): the links of the path as written and those inside where they lead. The walk
// stops at a part that does not exist, and after as many links as the system follows.
std::vector<fs::path> LinksOnTheWay(const std::string& folder)
{
    constexpr int kMostLinks = 40;  // Linux's own limit before ELOOP
    std::vector<fs::path> links;
    std::vector<fs::path> rest;
    const auto push = [&rest](const fs::path& path) {
        std::vector<fs::path> parts(path.begin(), path.end());
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
    };
    push(folder);
    fs::path at = IsAbsolute(folder) ? fs::path("/") : fs::current_path();
    while (!rest.empty() && links.size() <= kMostLinks) {
        const fs::path part = rest.back();
        rest.pop_back();
        if (part == "/") {
            at = "/";
            continue;
        }
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        const fs::path next = at / part;
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(next, error)))
            at = next;
        else if (const fs::path target = fs::read_symlink(next, error); !error) {
            links.push_back(next);
            push(target);
        }
        if (error)
            break;
    }
    return links;
}

// The folders whose writers could change what the path leads to: for each step of the path
// as written, the real folder it leads to and every real folder above that, and every folder
// that holds a link on the way. Above the real home folder nothing is looked at when the path
// leads into it.
std::set<fs::path> FoldersOnTheWay(const std::string& folder, const std::string& home,
                                   const std::vector<fs::path>& links)
{
    const fs::path realFolder = RealPath(folder);
    const std::string realHome = IsAbsolute(home) ? RealPath(home) : std::string();
    const bool inHome = !realHome.empty() && IsInside(realFolder, realHome);
    std::vector<fs::path> starts;
    fs::path step;
    for (const fs::path& part : fs::path(folder)) {
        step /= part;
        starts.push_back(step);
    }
    for (const fs::path& link : links)
        starts.push_back(link.parent_path());
    std::set<fs::path> folders;
    for (const fs::path& start : starts) {
        for (fs::path real = RealPath(start.string()); !real.empty(); real = real.parent_path()) {
            if (inHome && real != fs::path(realHome) && IsInside(realHome, real))
                break;
            if (!folders.insert(real).second)
                break;
            if (real == real.root_path())
                break;
        }
    }
    return folders;
}

// A link on the way must be the user's or root's, as a folder must: its owner may turn it
// elsewhere whenever the folder that holds it lets them.
TFolderCheck CheckLink(const fs::path& link)
{
    struct stat status {};
    if (::lstat(link.c_str(), &status) != 0)
        return {EFolderFault::CannotMake, link.string(), std::strerror(errno), false};
    if (status.st_uid != ::geteuid() && status.st_uid != kRoot)
        return Fault(EFolderFault::NotYours, link.string(), false);
    return {};
}

}  // namespace

TEnvironment EnvironmentOfProcess() { return {Variable("XDG_DATA_HOME"), Variable("HOME")}; }

TUserFolder UserListFolder(const TEnvironment& environment)
{
    if (IsAbsolute(environment.XdgDataHome))
        return {.Folder = (fs::path(environment.XdgDataHome) / "tavr2").string()};
    if (IsAbsolute(environment.Home))
        return {.Folder = (fs::path(environment.Home) / ".local/share/tavr2").string()};
    TUserFolder none;
    none.Why = environment.Home.empty() ? ENoFolder::Unset : ENoFolder::NotAbsolute;
    none.Variable = "HOME";
    none.Value = environment.Home;
    return none;
}

// Every missing folder of the path, one by one, so that each gets the mode above.
TFolderCheck MakeUserFolder(const std::string& folder, const TEnvironment& environment)
{
    fs::path made;
    for (const fs::path& part : fs::path(folder)) {
        made /= part;
        if (::mkdir(made.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return {EFolderFault::CannotMake, folder, std::strerror(errno), true};
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Fault(EFolderFault::NotAFolder, folder, true);

    const std::string realFolder = RealPath(folder);
    if (realFolder.empty())
        return {EFolderFault::CannotMake, folder, std::strerror(errno), true};
    // The list folder first, so that its own fault is the one named.
    if (TFolderCheck check = CheckOne(realFolder, true); check.Fault != EFolderFault::None)
        return check;
    const std::vector<fs::path> links = LinksOnTheWay(folder);
    const std::set<fs::path> above = FoldersOnTheWay(folder, environment.Home, links);
    // From the top down: the fault nearest to / is the one to mend first.
    for (const fs::path& real : above) {
        if (real == fs::path(realFolder))
            continue;
        if (TFolderCheck check = CheckOne(real.string(), false); check.Fault != EFolderFault::None)
            return check;
    }
    for (const fs::path& link : links) {
        if (TFolderCheck check = CheckLink(link); check.Fault != EFolderFault::None)
            return check;
    }
    return {};
}

bool IsInstalledCopy(const std::string&) { return true; }

}  // namespace launcher
