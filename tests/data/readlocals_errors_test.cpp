// ReadLocals failures, each produced for real: its code, its text, an empty list, the file closed.
#include "data/readlocals.h"

#include "datafiletest.h"
#include "toolkit/filein.h"
#include "toolkit/ioerror.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using datatest::ExitStatusOfChild;
using datatest::Load;
using datatest::LoadCodeForChild;
using datatest::TDataFileTest;
using datatest::TLoadOutcome;
using testsupport::RecordBytes;
using testsupport::SampleRows;
namespace io = toolkit::io;

constexpr uid_t kNobody = 65534;
constexpr unsigned kLockWatchdogSeconds = 60;

TLocals SomeRecords() { return TLocals(2, testsupport::MakeLocal(SampleRows().front())); }

void MakeSocket(const char* name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

struct TOpenErrorCase {
    std::string Name;
    std::function<void()> Prepare;  // makes the working folder's tavr2.dat what the case needs
    int Code;
    std::string Message;
};

void PrintTo(const TOpenErrorCase& c, std::ostream* out) { *out << c.Name; }

class ReadLocalsOpenError : public TDataFileTest, public testing::WithParamInterface<TOpenErrorCase> {};

TEST_P(ReadLocalsOpenError, CodeAndText)
{
    GetParam().Prepare();
    TLocals list = SomeRecords();
    const TLoadOutcome outcome = Load(list);
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Code, GetParam().Code);
    EXPECT_EQ(outcome.Message, GetParam().Message);
    EXPECT_TRUE(list.empty());
}

INSTANTIATE_TEST_SUITE_P(
    DataFile, ReadLocalsOpenError,
    testing::Values(
        TOpenErrorCase{"Missing", [] {}, io::kFileNotFound, "File not found"},
        TOpenErrorCase{"LinkToNothing", [] { fs::create_symlink("elsewhere.dat", kDataFileName); },
                       io::kFileNotFound, "File not found"},
        TOpenErrorCase{"FolderOfThatName", [] { fs::create_directory(kDataFileName); }, io::kAccessDenied,
                       "Access denied"},
        TOpenErrorCase{"LinkLoop", [] { fs::create_symlink(kDataFileName, kDataFileName); },
                       io::kInvalidFilename, "Invalid filename"},
        TOpenErrorCase{"LinkThroughAFile",
                       [] {
                           testsupport::WriteFile("plain", "x");
                           fs::create_symlink("plain/tavr2.dat", kDataFileName);
                       },
                       io::kInvalidFilename, "Invalid filename"},
        TOpenErrorCase{"LinkToOverlongName",
                       [] { fs::create_symlink(std::string(NAME_MAX + 1, 'a'), kDataFileName); },
                       io::kInvalidFilename, "Invalid filename"},
        // ENXIO is 6 on Linux, the number of "Invalid file handle", but has no row of its own.
        TOpenErrorCase{"Socket", [] { MakeSocket(kDataFileName); }, ENXIO, "Unknown Run-Time error : 006"}),
    [](const testing::TestParamInfo<TOpenErrorCase>& info) { return info.param.Name; });

using ReadLocalsError = TDataFileTest;

TEST_F(ReadLocalsError, FileBesideTheProgramIsNotLookedFor)
{
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / kDataFileName;
    ASSERT_FALSE(fs::exists(beside)) << beside << " is in the way";
    struct TRemover {
        fs::path Path;
        ~TRemover()
        {
            std::error_code ignored;
            fs::remove(Path, ignored);
        }
    } const remover{beside};
    testsupport::WriteFile(beside, RecordBytes(SampleRows()));

    TLocals list;
    const TLoadOutcome outcome = Load(list);
    EXPECT_EQ(outcome.Code, io::kFileNotFound);
    EXPECT_EQ(outcome.Message, "File not found");

    // Started from the program's own folder, the same file loads.
    fs::current_path(beside.parent_path());
    EXPECT_FALSE(Load(list).Failed);
    EXPECT_EQ(list.size(), SampleRows().size());
}

TEST_F(ReadLocalsError, NoFileHandleLeftIsTooManyOpenFiles)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    TLocals list;
    ASSERT_FALSE(Load(list).Failed);

    EXPECT_EQ(ExitStatusOfChild([] {
                  // The limit at the lowest free descriptor: the open ones stay, no new one is left.
                  const int lowestFree = ::open("/dev/null", O_RDONLY);
                  rlimit limit{};
                  if (lowestFree < 0 || ::close(lowestFree) != 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
                      return datatest::kChildBroke;
                  limit.rlim_cur = static_cast<rlim_t>(lowestFree);
                  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                      return datatest::kChildBroke;
                  return LoadCodeForChild();
              }),
              io::kTooManyOpenFiles);
}

// Loads in a child without the right to open any file regardless of its mode: as root it
// becomes nobody, whom the caller has made the owner of the data file.
int LoadCodeWithoutOverride()
{
    return ExitStatusOfChild([] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return datatest::kChildBroke;
        return LoadCodeForChild();
    });
}

TEST_F(ReadLocalsError, ReadOnlyFileIsAccessDenied)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(kDataFileName, kNobody, kNobody), 0) << std::strerror(errno);
        fs::permissions(m_dir.Path(), fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(kDataFileName, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(LoadCodeWithoutOverride(), io::kAccessDenied);

    // With the owner's write bit back the same child loads it: the mark alone refused it.
    fs::permissions(kDataFileName, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(LoadCodeWithoutOverride(), 0);
}

// Another process that holds the data file with an exclusive lock while this object lives.
class TLockingProcess {
public:
    TLockingProcess()
    {
        int locked[2] = {-1, -1};
        int release[2] = {-1, -1};
        if (::pipe(locked) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            const int fd = ::open(kDataFileName, O_RDONLY);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            char byte = 0;
            // The read returns once the parent closes its end.
            if (::write(locked[1], &held, 1) == 1) {
                [[maybe_unused]] const ssize_t got = ::read(release[0], &byte, 1);
            }
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = 0;
        m_locked = m_pid > 0 && ::read(locked[0], &held, 1) == 1 && held == 1;
        ::close(locked[0]);
    }
    TLockingProcess(const TLockingProcess&) = delete;
    TLockingProcess& operator=(const TLockingProcess&) = delete;
    ~TLockingProcess()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool Locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

TEST_F(ReadLocalsError, FileLockedByAnotherProcessIsAccessDenied)
{
    m_dir.WriteData(RecordBytes(SampleRows()));
    TLocals list = SomeRecords();
    {
        const TLockingProcess other;
        ASSERT_TRUE(other.Locked());
        // A load that waited for the lock would wait for ever; the alarm ends the program.
        ::alarm(kLockWatchdogSeconds);
        const TLoadOutcome outcome = Load(list);
        ::alarm(0);
        EXPECT_EQ(outcome.Code, io::kAccessDenied);
        EXPECT_EQ(outcome.Message, "Access denied");
        EXPECT_TRUE(list.empty());
    }
    // Once the other process has let go, the file loads.
    EXPECT_FALSE(Load(list).Failed);
    EXPECT_EQ(list.size(), SampleRows().size());
}

// A file whose device gives out: it claims a size but delivers only its first bytes, then
// stops short or, when told, fails.
class TFailingFile final : public toolkit::TFileIn {
public:
    TFailingFile(std::uint64_t sizeInBytes, std::string delivered) : m_size(sizeInBytes), m_bytes(std::move(delivered)) {}

    void Open(const std::string& name) override
    {
        OpenedNames.push_back(name);
        IsOpen = true;
    }
    std::uint64_t SizeInBytes() override { return m_size; }
    std::size_t Read(void* buffer, std::size_t bytes) override
    {
        const std::size_t count = std::min(bytes, m_bytes.size() - m_position);
        if (count < bytes && ReadThrows)
            throw toolkit::EInOutError(io::kReadPastEnd);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }
    void Close() override
    {
        ++Closes;
        IsOpen = false;
        if (CloseThrows)
            throw toolkit::EInOutError(io::kInvalidFileHandle);
    }

    bool ReadThrows = false;
    bool CloseThrows = false;
    std::vector<std::string> OpenedNames;
    bool IsOpen = false;
    int Closes = 0;

private:
    std::uint64_t m_size = 0;
    std::string m_bytes;
    std::size_t m_position = 0;
};

TEST(ReadLocalsShortRead, FullDeliveryLoads)
{
    const std::string bytes = RecordBytes(SampleRows());
    TFailingFile file(bytes.size(), bytes);
    TLocals list = SomeRecords();
    ReadLocals(list, file);
    ASSERT_EQ(list.size(), SampleRows().size());
    EXPECT_EQ(datatest::Bytes(list.back()), datatest::Bytes(testsupport::MakeLocal(SampleRows().back())));
    EXPECT_EQ(file.OpenedNames, std::vector<std::string>{"tavr2.dat"});
    EXPECT_FALSE(file.IsOpen);
}

TEST(ReadLocalsShortRead, ShortReadIsReadPastEndAndKeepsNothing)
{
    struct TCase {
        std::string Label;
        std::size_t Records;  // the size the file claims, in whole records
        std::size_t Delivered;
        bool ReadThrows = false;
        bool CloseThrows = false;
    };
    const std::vector<TCase> cases = {
        {"nothing delivered", 1, 0},
        {"short in the second record", 3, kLocalRecordBytes + 50},
        {"one byte short", 3, 3 * kLocalRecordBytes - 1},
        {"short far into a large file", 100000, 70000 * kLocalRecordBytes + 7},
        {"read fails, and the close as well", 5, 2 * kLocalRecordBytes, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TFailingFile file(c.Records * kLocalRecordBytes + 20, std::string(c.Delivered, 'x'));
        file.ReadThrows = c.ReadThrows;
        file.CloseThrows = c.CloseThrows;
        TLocals list = SomeRecords();
        try {
            ReadLocals(list, file);
            ADD_FAILURE() << "the load succeeded";
        } catch (const toolkit::EInOutError& error) {
            EXPECT_EQ(error.Code(), io::kReadPastEnd);
            EXPECT_STREQ(error.what(), "Read past end of file");
        }
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(file.OpenedNames, std::vector<std::string>{"tavr2.dat"});
        EXPECT_EQ(file.Closes, 1);
        EXPECT_FALSE(file.IsOpen);
    }
}

}  // namespace
