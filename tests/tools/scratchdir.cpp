#include "scratchdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

std::string TScratchDir::Path(const std::string& name) const
{
    return m_dir.filePath(QString::fromStdString(name)).toStdString();
}

void TScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    QFile file(QString::fromStdString(Path(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                                                static_cast<qint64>(bytes.size()))
        throw std::runtime_error("cannot write " + Path(name));
}

std::string TScratchDir::Read(const std::string& name) const
{
    QFile file(QString::fromStdString(Path(name)));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + Path(name));
    return file.readAll().toStdString();
}

bool TScratchDir::Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(Path(name))); }

std::vector<std::string> TScratchDir::Entries() const
{
    std::vector<std::string> names;
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(m_dir.path()).entryList(everything, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}
