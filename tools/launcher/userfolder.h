// The user's own folder for the list: where it is, making it, and whether anyone else could change it.
#pragma once

#include <string>

namespace launcher {

#ifdef _WIN32
struct TEnvironment {
    std::string LocalAppData;
};
#else
struct TEnvironment {
    std::string XdgDataHome;
    std::string Home;
};
#endif

TEnvironment EnvironmentOfProcess();

enum class ENoFolder {
    None,
    Unset,        // the variable that names the user's folder is unset or empty
    NotAbsolute,  // it is set, but not to an absolute path
};

struct TUserFolder {
    std::string Folder{};  // empty when there is none
    ENoFolder Why = ENoFolder::None;
    std::string Variable{};  // what was looked at: HOME, LOCALAPPDATA
    std::string Value{};
};

// Linux: $XDG_DATA_HOME/tavr2, or ~/.local/share/tavr2 when XDG_DATA_HOME is unset or not an
// absolute path. Windows: %LOCALAPPDATA%\Tavrin2.
TUserFolder UserListFolder(const TEnvironment& environment);

enum class EFolderFault {
    None,
    NotAFolder,       // something else has the folder's name
    CannotMake,       // Reason says why
    OpenToOthers,     // the user's own folder, but others may write it
    NotYours,         // another user's folder
    OthersAndNotYours,  // another user's, and others may write it
};

struct TFolderCheck {
    EFolderFault Fault = EFolderFault::None;
    std::string Folder{};  // the folder at fault
    std::string Reason{};
    bool IsListFolder = false;  // the fault is the list folder's own, not one above it
};

// Makes the folder and each missing folder above it (on Linux private to the user, mode 0700,
// as the XDG rules ask). On Linux the folder and every folder above it, up to the home folder
// or up to / when the folder lies outside the home, must then belong to the user (or, above
// the folder, to root) and be writable by nobody else, as ssh asks of its folder; root's
// sticky folders such as /tmp pass. Whoever may write a folder on the way may put a link of
// theirs in place of the list. Every link on the way, also inside where a link leads, must
// belong to the user or to root: its owner may re-point it.
TFolderCheck MakeUserFolder(const std::string& folder, const TEnvironment& environment);

// Windows: whether the program folder is an installed copy (the installer puts its uninstaller
// there), whose list lives in the user's folder, or an unpacked ZIP, whose list lies beside the
// program. Always true elsewhere.
bool IsInstalledCopy(const std::string& programFolder);

}  // namespace launcher
