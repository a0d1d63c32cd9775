#include "tools/launcher/files.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

namespace launcher {

namespace {

constexpr DWORD kReadChunk = 64 * 1024;

std::wstring Wide(const std::string& path) { return QDir::toNativeSeparators(QString::fromStdString(path)).toStdWString(); }

bool Failed(std::string& reason, DWORD code = ::GetLastError())
{
    reason = SystemReason(code);
    return false;
}

class THandle {
public:
    explicit THandle(HANDLE handle) : m_handle(handle) {}
    ~THandle()
    {
        if (Valid()) {
            const DWORD saved = ::GetLastError();
            ::CloseHandle(m_handle);
            ::SetLastError(saved);
        }
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        if (!Valid())
            return true;
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// A new file of the process's own beside the target; CREATE_NEW takes no name that is there,
// link or not.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary)
{
    for (unsigned attempt = 0;; ++attempt) {
        temporary = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".new";
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
}

}  // namespace

std::string SystemReason(unsigned long code)
{
    std::string reason = std::system_category().message(static_cast<int>(code));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

std::filesystem::path FsPath(const std::string& path) { return Wide(path); }

bool ReadPlainFile(const std::string& path, QByteArray& bytes, std::string& reason)
{
    // The link itself is opened, not what it points to, and then refused.
    THandle file(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
        return Failed(reason);
    BY_HANDLE_FILE_INFORMATION information {};
    if (!::GetFileInformationByHandle(file.Get(), &information))
        return Failed(reason);
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return Failed(reason, ERROR_CANT_ACCESS_FILE);
    bytes.clear();
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk.data(), kReadChunk, &got, nullptr))
            return Failed(reason);
        if (got == 0)
            return true;
        bytes.append(chunk.data(), static_cast<qsizetype>(got));
    }
}

bool WriteByRename(const std::string& path, const QByteArray& bytes, std::string& reason)
{
    const std::wstring target = Wide(path);
    std::wstring temporary;
    THandle file(CreateTemporary(target, temporary));
    if (!file.Valid())
        return Failed(reason);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool written = true;
    while (written && left > 0) {
        const DWORD part = static_cast<DWORD>(std::min<qsizetype>(left, kReadChunk));
        DWORD done = 0;
        written = ::WriteFile(file.Get(), data, part, &done, nullptr) != 0;
        data += done;
        left -= done;
    }
    written = written && ::FlushFileBuffers(file.Get()) && file.Close() &&
              ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written) {
        const DWORD code = ::GetLastError();
        file.Close();
        ::DeleteFileW(temporary.c_str());
        return Failed(reason, code);
    }
    return true;
}

bool RemoveFile(const std::string& path, std::string& reason)
{
    if (::DeleteFileW(Wide(path).c_str()))
        return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return true;
    return Failed(reason, code);
}

}  // namespace launcher
