#include "tools/launcher/userlist.h"

#include "tools/launcher/launchtexts.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace launcher {

namespace {

constexpr mode_t kFolderMode = 0700;  // what the XDG base directory rules ask for new folders

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

std::string Message(const char* text, const std::string& path)
{
    return QString::fromUtf8(text).arg(FromUtf8(path)).toStdString();
}

std::string Message(const char* text, const std::string& path, const QString& reason)
{
    return QString::fromUtf8(text).arg(FromUtf8(path), reason).toStdString();
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string MakeFolder(const std::string& folder)
{
    const int errnum = MakeUserFolder(folder);
    if (errnum == kSomethingElseInPlace)
        return Message(texts::kNotAFolder, folder);
    if (errnum != 0)
        return Message(texts::kCannotMakeFolder, folder, QString::fromLocal8Bit(std::strerror(errnum)));
    return {};
}

bool ReadWhole(const QString& path, QByteArray& bytes, QString& reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool WriteAtomically(const QString& path, const QByteArray& bytes, QString& reason)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    reason = file.errorString();
    file.cancelWriting();
    return false;
}

QByteArray Checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray StampText(const QByteArray& checksum) { return checksum + '\n'; }

// An unreadable stamp is as good as none: the list is then taken for the user's own.
QByteArray ReadStamp(const QString& path)
{
    QByteArray text;
    QString reason;
    return ReadWhole(path, text, reason) ? text.trimmed() : QByteArray();
}

TListResult Done(TListAction action)
{
    TListResult result;
    result.Ok = true;
    result.Action = action;
    return result;
}

TListResult Failed(std::string message)
{
    TListResult result;
    result.Error = std::move(message);
    return result;
}

}  // namespace

// Every missing folder of the path, one by one, so that each gets the mode above.
int MakeUserFolder(const std::string& folder)
{
    std::filesystem::path made;
    for (const std::filesystem::path& part : std::filesystem::path(folder)) {
        made /= part;
        if (::mkdir(made.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return kSomethingElseInPlace;
    return 0;
}

TEnvironment EnvironmentOfProcess() { return {Variable("XDG_DATA_HOME"), Variable("HOME")}; }

std::string UserListFolder(const TEnvironment& environment)
{
    if (IsAbsolute(environment.XdgDataHome))
        return (std::filesystem::path(environment.XdgDataHome) / "tavr2").string();
    if (IsAbsolute(environment.Home))
        return (std::filesystem::path(environment.Home) / ".local/share/tavr2").string();
    return {};
}

TListResult PrepareUserList(const std::string& folder, const std::string& installedList)
{
    if (std::string error = MakeFolder(folder); !error.empty())
        return Failed(error);

    QByteArray installed;
    QString reason;
    if (!ReadWhole(FromUtf8(installedList), installed, reason))
        return Failed(Message(texts::kCannotReadInstalled, installedList, reason));
    const QByteArray installedSum = Checksum(installed);

    const std::filesystem::path base(folder);
    const std::string listPath = (base / kListName).string();
    const QString list = FromUtf8(listPath);
    const QString stamp = FromUtf8((base / kStampName).string());

    // A dangling link is a list too: the user put it there.
    const QFileInfo listInfo(list);
    if (!listInfo.exists() && !listInfo.isSymLink()) {
        // The stamp first: a copy that then fails leaves a stamp and no list, which the next
        // start takes for a first start; the other order would leave a stamp-less copy, the
        // user's own for ever after.
        if (!WriteAtomically(stamp, StampText(installedSum), reason) ||
            !WriteAtomically(list, installed, reason))
            return Failed(Message(texts::kCannotWriteList, listPath, reason));
        return Done(TListAction::Copied);
    }

    const QByteArray stampSum = ReadStamp(stamp);
    QByteArray current;
    // A list the launcher cannot read is left to the quiz, which reports it in its error box.
    if (stampSum.isEmpty() || !ReadWhole(list, current, reason))
        return Done(TListAction::KeptOwn);
    const QByteArray currentSum = Checksum(current);
    if (currentSum == installedSum) {
        // A refresh whose stamp could not be written: the copy is the installed list, so the
        // stamp may follow it. If that fails too, the next start tries again.
        if (stampSum != installedSum)
            WriteAtomically(stamp, StampText(installedSum), reason);
        return Done(TListAction::Kept);
    }
    if (currentSum != stampSum)
        return Done(TListAction::KeptOwn);
    if (!WriteAtomically(list, installed, reason))
        return Failed(Message(texts::kCannotWriteList, listPath, reason));
    WriteAtomically(stamp, StampText(installedSum), reason);
    return Done(TListAction::Refreshed);
}

}  // namespace launcher
