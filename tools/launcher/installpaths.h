// Where the installed program and its list lie, relative to the launcher's own file.
#pragma once

#include <string>

namespace launcher {

struct TInstallPaths {
    std::string Program;  // <bindir>/tavr2
    std::string List;     // <datadir>/tavr2/tavr2.dat
};

TInstallPaths InstallPathsBeside(const std::string& launcherFile);

// The launcher's own file, as the system resolved it; empty if it cannot be told.
std::string OwnExecutable();

// Changes into the folder and replaces this process by the program, with no arguments.
// Returns only on failure, with the message for the user.
std::string RunProgramIn(const std::string& folder, const std::string& program);

}  // namespace launcher
