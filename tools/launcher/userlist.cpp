#include "tools/launcher/userlist.h"

#include "tools/launcher/files.h"
#include "tools/launcher/launchtexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

namespace launcher {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
QString Native(const std::string& path) { return QDir::toNativeSeparators(FromUtf8(path)); }

std::string Message(const char* text, const std::string& path)
{
    return QString::fromUtf8(text).arg(Native(path)).toStdString();
}

std::string Message(const char* text, const std::string& path, const QString& reason)
{
    return QString::fromUtf8(text).arg(Native(path), reason).toStdString();
}

std::string Message(const char* text, const std::string& path, const std::string& reason)
{
    return Message(text, path, QString::fromLocal8Bit(reason.c_str()));
}

std::string InFolder(const std::string& folder, const char* name)
{
    return QDir::toNativeSeparators(QDir(FromUtf8(folder)).filePath(QString::fromLatin1(name))).toStdString();
}

// The installed list may be a link of the system's own: it is read as any file is.
bool ReadInstalled(const std::string& path, QByteArray& bytes, QString& reason)
{
    QFile file(FromUtf8(path));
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

QByteArray Checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray StampText(const QByteArray& checksum) { return checksum + '\n'; }

// An unreadable stamp, or a link in its place, is as good as none: the list is then taken
// for the user's own.
QByteArray ReadStamp(const std::string& path)
{
    QByteArray text;
    std::string reason;
    return ReadPlainFile(path, text, reason) ? text.trimmed() : QByteArray();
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

TWriteResult WriteFailed(const std::string& path, std::string reason) { return {false, path, std::move(reason)}; }

// The stamp first: a copy that then fails leaves a stamp beside the old list (or none), which
// stays what it was; the other order could leave a new copy without its stamp, the user's
// own for ever after.
TWriteResult WriteCopyAndStamp(const std::string& list, const std::string& stamp, const QByteArray& bytes)
{
    std::string reason;
    if (!WriteByRename(stamp, StampText(Checksum(bytes)), reason))
        return WriteFailed(stamp, reason);
    if (!WriteByRename(list, bytes, reason))
        return WriteFailed(list, reason);
    return {};
}

}  // namespace

std::string NoFolderMessage(const TUserFolder& folder)
{
    if (folder.Why == ENoFolder::NotAbsolute)
        return QString::fromUtf8(texts::kHomeNotAbsolute)
            .arg(FromUtf8(folder.Variable), FromUtf8(folder.Value))
            .toStdString();
    return QString::fromUtf8(texts::kNoHome).arg(FromUtf8(folder.Variable)).toStdString();
}

std::string FolderMessage(const TFolderCheck& check)
{
    switch (check.Fault) {
    case EFolderFault::None:
        return {};
    case EFolderFault::NotAFolder:
        return Message(texts::kNotAFolder, check.Folder);
    case EFolderFault::CannotMake:
        return Message(texts::kCannotMakeFolder, check.Folder, check.Reason);
    case EFolderFault::OpenToOthers: {
        const char* close = check.IsListFolder ? texts::kCloseListFolder : texts::kCloseFolderAbove;
        return Message(texts::kFolderOpenToOthers, check.Folder, QString::fromUtf8(close).arg(Native(check.Folder)));
    }
    case EFolderFault::NotYours:
        return Message(texts::kFolderNotYours, check.Folder);
    case EFolderFault::OthersAndNotYours:
        return Message(texts::kFolderOthersNotYours, check.Folder);
    }
    return {};
}

TListResult PrepareUserList(const std::string& folder, const std::string& installedList,
                            const TEnvironment& environment)
{
    if (const TFolderCheck check = MakeUserFolder(folder, environment); check.Fault != EFolderFault::None)
        return Failed(FolderMessage(check));

    QByteArray installed;
    QString reason;
    if (!ReadInstalled(installedList, installed, reason))
        return Failed(Message(texts::kCannotReadInstalled, installedList, reason));
    const QByteArray installedSum = Checksum(installed);

    const std::string list = InFolder(folder, kListName);
    const std::string stamp = InFolder(folder, kStampName);
    const TEntry entry = EntryAt(list);
    if (entry.What == EEntry::None && entry.IsLink)
        return Failed(Message(texts::kDanglingLink, list));
    if (entry.What == EEntry::Folder)
        return Failed(Message(texts::kListIsAFolder, list));
    if (entry.What == EEntry::Other)
        return Failed(Message(texts::kListIsNoFile, list));
    if (entry.What == EEntry::None) {
        if (const TWriteResult written = WriteCopyAndStamp(list, stamp, installed); !written.Ok)
            return Failed(Message(texts::kCannotWriteList, list, written.Reason));
        return Done(TListAction::Copied);
    }
    // A link is the user's own list, whatever lies beside it: nothing is written through it,
    // nor in its place.
    if (entry.IsLink)
        return Done(TListAction::KeptOwn);

    const QByteArray stampSum = ReadStamp(stamp);
    QByteArray current;
    std::string systemReason;
    // A list the launcher cannot read is left to the quiz, which reports it in its error box.
    if (stampSum.isEmpty() || !ReadPlainFile(list, current, systemReason))
        return Done(TListAction::KeptOwn);
    const QByteArray currentSum = Checksum(current);
    if (currentSum == installedSum) {
        // A refresh whose stamp could not be written: the copy is the installed list, so the
        // stamp may follow it. If that fails too, the next start tries again.
        if (stampSum != installedSum)
            WriteByRename(stamp, StampText(installedSum), systemReason);
        return Done(TListAction::Kept);
    }
    if (currentSum != stampSum)
        return Done(TListAction::KeptOwn);
    if (!WriteByRename(list, installed, systemReason))
        return Failed(Message(texts::kCannotWriteList, list, systemReason));
    WriteByRename(stamp, StampText(installedSum), systemReason);
    return Done(TListAction::Refreshed);
}

TWriteResult WriteUntouchedCopy(const std::string& folder, const QByteArray& bytes)
{
    return WriteCopyAndStamp(InFolder(folder, kListName), InFolder(folder, kStampName), bytes);
}

// The list first: should the stamp then stay, it names other bytes, and the list is still
// taken for the user's own.
TWriteResult WriteOwnList(const std::string& folder, const QByteArray& bytes)
{
    const std::string list = InFolder(folder, kListName);
    const std::string stamp = InFolder(folder, kStampName);
    std::string reason;
    if (!WriteByRename(list, bytes, reason))
        return WriteFailed(list, reason);
    if (!RemoveFile(stamp, reason))
        return WriteFailed(stamp, reason);
    return {};
}

}  // namespace launcher
