// The user's own copy of the installed locality list: its folder, the copy and its stamp.
#pragma once

#include <string>

namespace launcher {

inline constexpr const char* kListName = "tavr2.dat";
// Beside the copy: the SHA-256 of the list as it was copied, which tells an untouched copy
// from one the user changed.
inline constexpr const char* kStampName = "tavr2.dat.installed";

struct TEnvironment {
    std::string XdgDataHome;
    std::string Home;
};

TEnvironment EnvironmentOfProcess();

// $XDG_DATA_HOME/tavr2, or ~/.local/share/tavr2 when XDG_DATA_HOME is unset or not an
// absolute path; empty when there is no absolute home folder either.
std::string UserListFolder(const TEnvironment& environment);

// Makes the folder and each missing folder above it, private to the user (mode 0700) as the XDG
// rules ask; 0, the errno of the step that failed, or kSomethingElseInPlace when the folder's
// name is taken by what is not a folder.
inline constexpr int kSomethingElseInPlace = -1;
int MakeUserFolder(const std::string& folder);

enum class TListAction {
    Copied,     // there was no list: the installed one was copied
    Refreshed,  // the copy was untouched and the installed list had changed
    Kept,       // the copy equals the installed list
    KeptOwn,    // the user's own list (changed, or without a stamp): never overwritten
};

struct TListResult {
    bool Ok = false;
    TListAction Action = TListAction::Kept;
    std::string Error;  // the message for the user when not Ok
};

// Makes the folder and brings the copy in it up to date with the installed list. Every file
// is written to a temporary file in the folder and renamed into place, so a failure leaves an
// existing list as it was and no half-written one.
TListResult PrepareUserList(const std::string& folder, const std::string& installedList);

}  // namespace launcher
