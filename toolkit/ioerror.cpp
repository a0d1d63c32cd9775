#include "ioerror.h"

#include <cerrno>
#include <cstdio>
#include <optional>

namespace toolkit {

namespace {

std::string UnknownMessage(int code)
{
    char text[64];
    std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", code);
    return text;
}

// The system's error numbers as the runtime numbers them. A folder named like the data
// file counts as access denied, as Windows refuses to open one for us the same way.
std::optional<int> MappedErrno(int errnum)
{
    switch (errnum) {
    case ENOENT: return io::kFileNotFound;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP: return io::kInvalidFilename;
    case EMFILE:
    case ENFILE: return io::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR: return io::kAccessDenied;
    case EBADF: return io::kInvalidFileHandle;
    default: return std::nullopt;
    }
}

}  // namespace

std::string IoErrorMessage(int code)
{
    switch (code) {
    case io::kFileNotFound: return "File not found";
    case io::kInvalidFilename: return "Invalid filename";
    case io::kTooManyOpenFiles: return "Too many open files";
    case io::kAccessDenied: return "Access denied";
    case io::kInvalidFileHandle: return "Invalid file handle";
    case io::kInvalidDrive: return "Invalid drive specified";
    case io::kReadPastEnd: return "Read past end of file";
    default: return UnknownMessage(code);
    }
}

EInOutError::EInOutError(int code) : std::runtime_error(IoErrorMessage(code)), m_code(code) {}

EInOutError::EInOutError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}

int IoCodeFromErrno(int errnum) { return MappedErrno(errnum).value_or(errnum); }

EInOutError IoErrorFromErrno(int errnum)
{
    if (const std::optional<int> code = MappedErrno(errnum))
        return EInOutError(*code);
    return EInOutError(errnum, UnknownMessage(errnum));
}

int IoCodeFromWinError(unsigned long winerr)
{
    constexpr unsigned long kSharingViolation = 32;
    constexpr unsigned long kFilenameExcedRange = 206;
    constexpr unsigned long kWriteProtect = 19;
    constexpr unsigned long kGenFailure = 31;
    constexpr int kDeviceErrorBase = 131;
    if (winerr == kSharingViolation)
        return io::kAccessDenied;
    if (winerr == kFilenameExcedRange)
        return io::kInvalidFilename;
    if (winerr >= kWriteProtect && winerr <= kGenFailure)
        return static_cast<int>(winerr) + kDeviceErrorBase;
    return static_cast<int>(winerr);
}

}  // namespace toolkit
