// ReadLocals on Windows: the share mode, the read-only mark, and the codes of the system's own errors.
#include "data/readlocals.h"

#include "datafiletest.h"
#include "toolkit/filein.h"
#include "toolkit/ioerror.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using datatest::Load;
using datatest::SomeRecords;
using datatest::TDataFileTest;
using datatest::TLoadOutcome;
using testsupport::RecordBytes;
using testsupport::SampleRows;
namespace io = toolkit::io;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A handle of the test's own on a file, as another program would hold it.
class THandle {
public:
    THandle(const char* name, DWORD access, DWORD share)
        : m_handle(CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          m_error(m_handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS)
    {
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle()
    {
        if (Open())
            CloseHandle(m_handle);
    }
    bool Open() const { return m_handle != INVALID_HANDLE_VALUE; }
    DWORD Error() const { return m_error; }

private:
    HANDLE m_handle;
    DWORD m_error;
};

struct THeldCase {
    std::string Name;
    DWORD Access;
    DWORD Share;
    bool Loads;
};

void PrintTo(const THeldCase& c, std::ostream* out) { *out << c.Name; }

class ReadLocalsWhileHeld : public TDataFileTest, public testing::WithParamInterface<THeldCase> {};

// We open for reading and writing and let others only read: any other handle that writes,
// or that denies others writing, keeps us out.
TEST_P(ReadLocalsWhileHeld, AccessDeniedUnlessTheHolderSharesWriting)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    TLocals list = SomeRecords();
    {
        const THandle other(kDataFileName, GetParam().Access, GetParam().Share);
        ASSERT_TRUE(other.Open()) << "error " << other.Error();
        const TLoadOutcome outcome = Load(list);
        if (GetParam().Loads) {
            EXPECT_FALSE(outcome.Failed) << outcome.Message;
            EXPECT_EQ(list.size(), SampleRows().size());
        } else {
            EXPECT_EQ(outcome.Code, io::kAccessDenied);
            EXPECT_EQ(outcome.Message, "Access denied");
            EXPECT_TRUE(list.empty());
        }
    }
    // Once the other handle is closed, the file loads.
    EXPECT_FALSE(Load(list).Failed);
    EXPECT_EQ(list.size(), SampleRows().size());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReadLocalsWhileHeld,
    testing::Values(THeldCase{"WriterSharingAll", GENERIC_WRITE, kShareAll, false},
                    THeldCase{"WriterSharingReading", GENERIC_WRITE, FILE_SHARE_READ, false},
                    THeldCase{"ReaderDenyingWriters", GENERIC_READ, FILE_SHARE_READ, false},
                    THeldCase{"ReaderSharingNothing", GENERIC_READ, 0, false},
                    THeldCase{"ReaderSharingAll", GENERIC_READ, kShareAll, true}),
    [](const testing::TestParamInfo<THeldCase>& info) { return info.param.Name; });

using SystemFileInShare = TDataFileTest;

TEST_F(SystemFileInShare, OthersMayReadButNotWriteWhileOpen)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    {
        toolkit::TSystemFileIn file;
        file.Open(kDataFileName);
        {
            const THandle reader(kDataFileName, GENERIC_READ, kShareAll);
            EXPECT_TRUE(reader.Open()) << "error " << reader.Error();
        }
        const THandle writer(kDataFileName, GENERIC_WRITE, kShareAll);
        EXPECT_FALSE(writer.Open());
        EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // A reader that would deny others writing conflicts with the write access we hold.
        const THandle denyingReader(kDataFileName, GENERIC_READ, FILE_SHARE_READ);
        EXPECT_FALSE(denyingReader.Open());
        EXPECT_EQ(denyingReader.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        file.Close();
    }
    const THandle writer(kDataFileName, GENERIC_WRITE, 0);
    EXPECT_TRUE(writer.Open()) << "error " << writer.Error();
}

using ReadLocalsWindows = TDataFileTest;

TEST_F(ReadLocalsWindows, ReadOnlyFileIsAccessDenied)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    ASSERT_TRUE(SetFileAttributesA(kDataFileName, FILE_ATTRIBUTE_READONLY));
    TLocals list = SomeRecords();
    const TLoadOutcome outcome = Load(list);
    EXPECT_EQ(outcome.Code, io::kAccessDenied);
    EXPECT_EQ(outcome.Message, "Access denied");
    EXPECT_TRUE(list.empty());

    // Without the mark the same file loads: the mark alone refused it.
    ASSERT_TRUE(SetFileAttributesA(kDataFileName, FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(Load(list).Failed);
    EXPECT_EQ(list.size(), SampleRows().size());
}

// The data file's name is always bare; these names reach the system's other refusals.
struct TNameCase {
    std::string Label;
    std::string Name;
    int Code;
    std::string Message;
};

TEST_F(ReadLocalsWindows, SystemErrorsOfTheOpenBecomeCodes)
{
    constexpr std::size_t kOverlongName = 300;
    const std::vector<TNameCase> cases = {
        {"missing", "tavr2.dat", io::kFileNotFound, "File not found"},
        {"folder that does not exist (path not found)", "nowhere\\tavr2.dat", io::kInvalidFilename,
         "Invalid filename"},
        {"name too long (206)", std::string(kOverlongName, 'a'), io::kInvalidFilename, "Invalid filename"},
        {"character not allowed in a name (123)", "tavr<2.dat", ERROR_INVALID_NAME, "Unknown Run-Time error : 123"},
    };
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(c.Label);
        toolkit::TSystemFileIn file;
        try {
            file.Open(c.Name);
            ADD_FAILURE() << "the open succeeded";
        } catch (const toolkit::EInOutError& error) {
            EXPECT_EQ(error.Code(), c.Code);
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

}  // namespace
