// The numbered input/output errors: message texts and the mapping of the system's error numbers.
#include "toolkit/ioerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct TMessageCase {
    int Code;
    std::string Message;
};

TEST(IoError, MessageOfEachCode)
{
    const std::vector<TMessageCase> cases = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "Access denied"},
        {6, "Invalid file handle"},
        {15, "Invalid drive specified"},
        {100, "Read past end of file"},
        {0, "Unknown Run-Time error : 000"},
        {1, "Unknown Run-Time error : 001"},
        {7, "Unknown Run-Time error : 007"},
        {28, "Unknown Run-Time error : 028"},
        {101, "Unknown Run-Time error : 101"},
        {1234, "Unknown Run-Time error : 1234"},
    };
    for (const TMessageCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(toolkit::IoErrorMessage(c.Code), c.Message);
        const toolkit::EInOutError error(c.Code);
        EXPECT_EQ(error.Code(), c.Code);
        EXPECT_EQ(std::string(error.what()), c.Message);
    }
}

// The program maps errno values on Linux only, and the unknown row's texts hold Linux's numbers.
#ifdef __linux__
struct TErrnoCase {
    int Errnum;
    int Code;
    std::string Message;
};

TEST(IoError, ErrnoMapping)
{
    const std::vector<TErrnoCase> cases = {
        {ENOENT, 2, "File not found"},
        {ENAMETOOLONG, 3, "Invalid filename"},
        {ENOTDIR, 3, "Invalid filename"},
        {ELOOP, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "Access denied"},
        {EPERM, 5, "Access denied"},
        {EROFS, 5, "Access denied"},
        {ETXTBSY, 5, "Access denied"},
        {EISDIR, 5, "Access denied"},
        {EBADF, 6, "Invalid file handle"},
        {E2BIG, E2BIG, "Unknown Run-Time error : 007"},
        {ENOSPC, ENOSPC, "Unknown Run-Time error : 028"},
        {EDQUOT, EDQUOT, "Unknown Run-Time error : 122"},
        // Linux numbers that equal one of the codes above keep the unknown row's text.
        {EIO, EIO, "Unknown Run-Time error : 005"},
        {ENXIO, ENXIO, "Unknown Run-Time error : 006"},
        {EINTR, EINTR, "Unknown Run-Time error : 004"},
        {ENETDOWN, ENETDOWN, "Unknown Run-Time error : 100"},
    };
    for (const TErrnoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.Errnum);
        EXPECT_EQ(toolkit::IoCodeFromErrno(c.Errnum), c.Code);
        const toolkit::EInOutError error = toolkit::IoErrorFromErrno(c.Errnum);
        EXPECT_EQ(error.Code(), c.Code);
        EXPECT_EQ(std::string(error.what()), c.Message);
    }
}

#endif

struct TWinErrorCase {
    unsigned long WinError;
    int Code;
    std::string Message;
};

// Windows' own numbers keep their row: there 6 is an invalid handle and 15 an invalid drive.
TEST(IoError, WindowsErrorMapping)
{
    const std::vector<TWinErrorCase> cases = {
        {2, 2, "File not found"},
        {3, 3, "Invalid filename"},
        {4, 4, "Too many open files"},
        {5, 5, "Access denied"},
        {6, 6, "Invalid file handle"},
        {15, 15, "Invalid drive specified"},
        {32, 5, "Access denied"},  // sharing violation
        {206, 3, "Invalid filename"},  // name too long
        {19, 150, "Unknown Run-Time error : 150"},  // write protection
        {20, 151, "Unknown Run-Time error : 151"},
        {25, 156, "Unknown Run-Time error : 156"},
        {31, 162, "Unknown Run-Time error : 162"},  // general failure
        {18, 18, "Unknown Run-Time error : 018"},
        {33, 33, "Unknown Run-Time error : 033"},
        {123, 123, "Unknown Run-Time error : 123"},
        {100, 100, "Read past end of file"},
        {1234, 1234, "Unknown Run-Time error : 1234"},
    };
    for (const TWinErrorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Windows error " << c.WinError);
        const int code = toolkit::IoCodeFromWinError(c.WinError);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(std::string(toolkit::EInOutError(code).what()), c.Message);
    }
}

}  // namespace
