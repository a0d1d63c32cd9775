// ReadLocals and the shared lock: which answers of the file system stop the load (POSIX, also the
// browser's C library).
#include "data/readlocals.h"

#include "datafiletest.h"
#include "toolkit/filein.h"
#include "toolkit/ioerror.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

using datatest::SomeRecords;
using datatest::TDataFileTest;
using datatest::TLoadOutcome;
using testsupport::RecordBytes;
using testsupport::SampleRows;
namespace io = toolkit::io;

// The text of a system error without a row of its own, with the system's number: EINTR is 4
// on Linux and 27 in the browser's C library.
std::string UnknownErrorText(int errnum)
{
    char text[64];
    std::snprintf(text, sizeof text, "Unknown Run-Time error : %03d", errnum);
    return text;
}

// A file system's answer to the lock, stood in by a lock call that fails with a given errno
// (0: it locks) and notes what it was asked.
struct TLockAnswer {
    int Errno = 0;
    int Calls = 0;
    int Fd = -1;
    int Operation = 0;
};
TLockAnswer g_lockAnswer;

int AnsweringLock(int fd, int operation)
{
    ++g_lockAnswer.Calls;
    g_lockAnswer.Fd = fd;
    g_lockAnswer.Operation = operation;
    if (g_lockAnswer.Errno == 0)
        return 0;
    errno = g_lockAnswer.Errno;
    return -1;
}

struct TLockCase {
    std::string Name;
    int Errno;
    int Code;  // 0: the file loads
    std::string Message;
};

void PrintTo(const TLockCase& c, std::ostream* out) { *out << c.Name; }

class ReadLocalsLock : public TDataFileTest, public testing::WithParamInterface<TLockCase> {};

TEST_P(ReadLocalsLock, OnlyARefusalByAnotherHolderOrAFailureStopsTheLoad)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    g_lockAnswer = {GetParam().Errno};
    toolkit::TSystemFileIn file(AnsweringLock);
    TLocals list = SomeRecords();
    const TLoadOutcome outcome = datatest::Load(list, file);

    EXPECT_EQ(g_lockAnswer.Calls, 1);
    EXPECT_EQ(g_lockAnswer.Operation, LOCK_SH | LOCK_NB) << "the lock must neither wait nor keep readers out";
    EXPECT_EQ(outcome.Code, GetParam().Code);
    if (GetParam().Code == 0) {
        EXPECT_FALSE(outcome.Failed);
        EXPECT_EQ(list.size(), SampleRows().size());
    } else {
        EXPECT_TRUE(outcome.Failed);
        EXPECT_EQ(outcome.Message, GetParam().Message);
        EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(::fcntl(g_lockAnswer.Fd, F_GETFD), -1) << "the file was left open";
}

// ENOTSUP and EOPNOTSUPP are one number on Linux; both names stay in the table for systems
// where they differ.
INSTANTIATE_TEST_SUITE_P(
    Errnos, ReadLocalsLock,
    testing::Values(TLockCase{"Locked", 0, 0, ""},
                    TLockCase{"NoLocksAvailable", ENOLCK, 0, ""},
                    TLockCase{"LocksNotSupported", EOPNOTSUPP, 0, ""},
                    TLockCase{"NotSupported", ENOTSUP, 0, ""},
                    TLockCase{"FileSystemCannotLock", EINVAL, 0, ""},
                    TLockCase{"HeldByAnother", EWOULDBLOCK, io::kAccessDenied, "Access denied"},
                    TLockCase{"BadDescriptor", EBADF, io::kInvalidFileHandle, "Invalid file handle"},
                    TLockCase{"Interrupted", EINTR, EINTR, UnknownErrorText(EINTR)},
                    TLockCase{"KernelOutOfMemory", ENOMEM, ENOMEM, UnknownErrorText(ENOMEM)}),
    [](const testing::TestParamInfo<TLockCase>& info) { return info.param.Name; });

}  // namespace
