// The Windows branch of TSystemFileIn. It is not built or run on Linux.
#ifdef _WIN32

#include "filein.h"
#include "ioerror.h"

#include <windows.h>

#include <algorithm>

namespace toolkit {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(IoCodeFromWinError(GetLastError())); }

}  // namespace

TSystemFileIn::~TSystemFileIn()
{
    if (m_handle)
        CloseHandle(m_handle);
}

void TSystemFileIn::Open(const std::string& name)
{
    if (m_handle)
        throw EInOutError(io::kInvalidFileHandle);
    // Others may read the file while we hold it, but not write it.
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        RaiseLastError();
    m_handle = handle;
}

std::uint64_t TSystemFileIn::SizeInBytes()
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_handle, &size))
        RaiseLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t TSystemFileIn::Read(void* buffer, std::size_t bytes)
{
    auto* at = static_cast<char*>(buffer);
    std::size_t delivered = 0;
    while (delivered < bytes) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes - delivered, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(m_handle, at + delivered, ask, &got, nullptr))
            throw EInOutError(io::kReadPastEnd);
        if (got == 0)
            break;
        delivered += got;
    }
    return delivered;
}

void TSystemFileIn::Close()
{
    if (!m_handle)
        return;
    HANDLE handle = m_handle;
    m_handle = nullptr;
    if (!CloseHandle(handle))
        RaiseLastError();
}

}  // namespace toolkit

#endif
