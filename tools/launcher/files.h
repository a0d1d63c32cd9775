// The launcher's file steps: what lies at a path, and whole-file reads and writes that never go through a link.
#pragma once

#include <QByteArray>

#include <filesystem>
#include <string>

namespace launcher {

enum class EEntry {
    None,
    File,
    Folder,
    Other,  // a device, a pipe, a socket
};

struct TEntry {
    EEntry What = EEntry::None;  // what the path leads to, a link followed
    bool IsLink = false;         // the path itself is a link, perhaps to nothing
};

TEntry EntryAt(const std::string& path);

// The UTF-8 path as the system's file functions take it.
std::filesystem::path FsPath(const std::string& path);

// The bytes of a plain file, never read through a link; false with the system's reason.
bool ReadPlainFile(const std::string& path, QByteArray& bytes, std::string& reason);

// Writes the bytes to a new file in path's folder and renames that onto path: a link at path
// is replaced itself, never the file it points to, and a failure leaves path as it was.
// False with the system's reason.
bool WriteByRename(const std::string& path, const QByteArray& bytes, std::string& reason);

// Removes the file, or the link itself; a missing file is no failure.
bool RemoveFile(const std::string& path, std::string& reason);

#ifdef _WIN32
// The system's text for an error code, without the full stop and line break it ends in: the
// messages add their own.
std::string SystemReason(unsigned long code);
#endif

}  // namespace launcher
