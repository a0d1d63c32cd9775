#include "tools/launcher/userfolder.h"

#include "tools/launcher/files.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>


#include <windows.h>

namespace launcher {

namespace {

constexpr const char* kVariable = "LOCALAPPDATA";
constexpr const char* kFolderName = "Tavrin2";
// The installer's uninstaller, which an unpacked ZIP lacks.
constexpr const char* kUninstaller = "uninstall.exe";

// C:\… or \\server\share\…: "C:folder" and "\folder" depend on the current drive or folder.
bool IsAbsolute(const QString& path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    const bool drive = clean.size() >= 3 && clean.at(0).isLetter() && clean.at(1) == u':' && clean.at(2) == u'/';
    return drive || clean.startsWith(QStringLiteral("//"));
}

}  // namespace

TEnvironment EnvironmentOfProcess() { return {qEnvironmentVariable(kVariable).toStdString()}; }

TUserFolder UserListFolder(const TEnvironment& environment)
{
    const QString base = QString::fromStdString(environment.LocalAppData);
    if (IsAbsolute(base))
        return {.Folder = QDir::toNativeSeparators(QDir::cleanPath(base + u'/' + QLatin1String(kFolderName))).toStdString()};
    TUserFolder none;
    none.Why = base.isEmpty() ? ENoFolder::Unset : ENoFolder::NotAbsolute;
    none.Variable = kVariable;
    none.Value = environment.LocalAppData;
    return none;
}

// %LOCALAPPDATA% is the user's own, closed to other users by its access rights; only the
// folder itself is made here.
TFolderCheck MakeUserFolder(const std::string& folder, const TEnvironment&)
{
    const QString path = QString::fromStdString(folder);
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    if (!::CreateDirectoryW(wide.c_str(), nullptr)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_ALREADY_EXISTS) {
            // A missing %LOCALAPPDATA% is made too, as Windows itself would.
            if (code != ERROR_PATH_NOT_FOUND || !QDir().mkpath(path))
                return {EFolderFault::CannotMake, folder, SystemReason(code), true};
        }
    }
    if (!QFileInfo(path).isDir())
        return {EFolderFault::NotAFolder, folder, {}, true};
    return {};
}

bool IsInstalledCopy(const std::string& programFolder)
{
    return QFileInfo::exists(QDir(QString::fromStdString(programFolder)).filePath(QLatin1String(kUninstaller)));
}

}  // namespace launcher
