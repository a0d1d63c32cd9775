#include "tools/launcher/installpaths.h"

#include "tools/launcher/launchtexts.h"

#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace launcher {

namespace {

constexpr const char* kProgramName = "tavr2";
constexpr const char* kListFile = "tavr2/tavr2.dat";

// The message for the path with the reason that errno holds.
std::string Message(const char* text, const std::string& path)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(text).arg(QString::fromStdString(path), reason).toStdString();
}

}  // namespace

TInstallPaths InstallPathsBeside(const std::string& launcherFile)
{
    const std::filesystem::path bindir = std::filesystem::path(launcherFile).parent_path();
    // TAVR2_DATADIR_FROM_BINDIR: the data folder as seen from the program's folder, "../share".
    const std::filesystem::path datadir = (bindir / TAVR2_DATADIR_FROM_BINDIR).lexically_normal();
    return {(bindir / kProgramName).string(), (datadir / kListFile).string()};
}

std::string OwnExecutable()
{
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : own.string();
}

std::string RunProgramIn(const std::string& folder, const std::string& program)
{
    if (::chdir(folder.c_str()) != 0)
        return Message(texts::kCannotEnterFolder, folder);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    return Message(texts::kCannotStart, program);
}

}  // namespace launcher
