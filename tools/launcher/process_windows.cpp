#include "tools/launcher/process.h"

#include "tools/launcher/files.h"
#include "tools/launcher/launchtexts.h"

#include <QDir>
#include <QString>

#include <vector>

#include <windows.h>

namespace launcher {

namespace {

constexpr DWORD kLongestPath = 32768;

TRunResult Failure(const char* text, const std::string& path, DWORD code)
{
    const std::string reason = SystemReason(code);
    TRunResult result;
    result.Error = QString::fromUtf8(text).arg(QString::fromStdString(path), QString::fromLocal8Bit(reason.c_str())).toStdString();
    return result;
}

}  // namespace

std::string OwnExecutable()
{
    std::vector<wchar_t> name(kLongestPath);
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), kLongestPath);
    if (length == 0 || length >= kLongestPath)
        return {};
    return QString::fromWCharArray(name.data(), static_cast<qsizetype>(length)).toStdString();
}

TRunResult RunProgramIn(const std::string& folder, const std::string& program)
{
    const std::wstring application = QDir::toNativeSeparators(QString::fromStdString(program)).toStdWString();
    const std::wstring directory = QDir::toNativeSeparators(QString::fromStdString(folder)).toStdWString();
    // The command line holds only the program's own name, quoted: a path holds no quotation
    // mark, and it does not end in a backslash, so nothing in it needs escaping.
    std::wstring commandLine = L"\"" + application + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.c_str(), &startup, &process)) {
        const DWORD code = ::GetLastError();
        // The folder is the more likely fault when both the program and the folder are named.
        const bool folderMissing = ::GetFileAttributesW(directory.c_str()) == INVALID_FILE_ATTRIBUTES;
        return folderMissing ? Failure(texts::kCannotEnterFolder, folder, code) : Failure(texts::kCannotStart, program, code);
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    TRunResult result;
    result.Ran = true;
    result.ExitStatus = static_cast<int>(status);
    return result;
}

}  // namespace launcher
