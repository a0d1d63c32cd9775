// tavr2-launch: starts the installed quiz in the user's own folder, on the user's own copy of the list.
#include "tools/launcher/errorreport.h"
#include "tools/launcher/installpaths.h"
#include "tools/launcher/launchtexts.h"
#include "tools/launcher/userlist.h"

namespace {

constexpr int kExitFailed = 1;

}  // namespace

int main(int argc, char* argv[])
{
    using namespace launcher;
    const std::string own = OwnExecutable();
    const TInstallPaths paths = InstallPathsBeside(own);
    const std::string folder = UserListFolder(EnvironmentOfProcess());
    std::string error = own.empty() ? texts::kNoOwnPath : texts::kNoHome;
    if (!own.empty() && !folder.empty()) {
        const TListResult list = PrepareUserList(folder, paths.List);
        error = list.Ok ? RunProgramIn(folder, paths.Program) : list.Error;
    }
    ReportError(argc, argv, error);
    return kExitFailed;
}
