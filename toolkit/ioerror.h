// EInOutError: the numbered input/output error of the file routines, with the runtime's message texts.
#pragma once

#include <stdexcept>
#include <string>

namespace toolkit {

// Codes of the runtime's input/output errors.
namespace io {
constexpr int kFileNotFound = 2;
constexpr int kInvalidFilename = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidFileHandle = 6;
constexpr int kInvalidDrive = 15;
constexpr int kReadPastEnd = 100;
}  // namespace io

// The message text that belongs to an error code.
std::string IoErrorMessage(int code);

// An input/output error: a numeric code and its message text.
class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code);
    // A code with a text other than its own row, as IoErrorFromErrno makes.
    EInOutError(int code, const std::string& message);
    int Code() const { return m_code; }

private:
    int m_code = 0;
};

// The error code for a failure that the system reported by its own error number.
// Linux: errno values. Windows: GetLastError() values.
int IoCodeFromErrno(int errnum);
int IoCodeFromWinError(unsigned long winerr);

// The error for a failure that the system reported by its errno value. A number without a
// row of its own keeps its value as the code but takes the unknown row's text, also where it
// equals one of the codes above (on Linux EIO is 5, ENXIO 6, ENETDOWN 100).
EInOutError IoErrorFromErrno(int errnum);

}  // namespace toolkit
