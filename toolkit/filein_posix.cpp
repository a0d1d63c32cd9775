// On Linux a shared, non-blocking flock stands in for the Windows share mode: a program
// that holds the file with an exclusive lock keeps us out, as a writer would on Windows.
// A file system that has no locks cannot keep writers out, and the file is read all the
// same, as on a system without share modes.
#ifndef _WIN32

#include "filein.h"
#include "ioerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {

namespace {

[[noreturn]] void RaiseFromErrno(int errnum) { throw IoErrorFromErrno(errnum); }

// How flock says that the file system does not lock; ENOTSUP and EOPNOTSUPP are one number
// on Linux but not everywhere.
bool LockUnsupported(int errnum)
{
    switch (errnum) {
    case ENOLCK:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case EINVAL: return true;
    default: return false;
    }
}

}  // namespace

int SystemLock(int fd, int operation) { return ::flock(fd, operation); }

TSystemFileIn::~TSystemFileIn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TSystemFileIn::Open(const std::string& name)
{
    if (m_fd >= 0)
        throw EInOutError(io::kInvalidFileHandle);
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        RaiseFromErrno(errno);
    if (m_lock(fd, LOCK_SH | LOCK_NB) != 0 && !LockUnsupported(errno)) {
        const int errnum = errno;
        ::close(fd);
        if (errnum == EWOULDBLOCK)
            throw EInOutError(io::kAccessDenied);
        RaiseFromErrno(errnum);
    }
    m_fd = fd;
}

std::uint64_t TSystemFileIn::SizeInBytes()
{
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        RaiseFromErrno(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t TSystemFileIn::Read(void* buffer, std::size_t bytes)
{
    auto* at = static_cast<char*>(buffer);
    std::size_t delivered = 0;
    while (delivered < bytes) {
        const ssize_t got = ::read(m_fd, at + delivered, bytes - delivered);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(io::kReadPastEnd);
        }
        if (got == 0)
            break;
        delivered += static_cast<std::size_t>(got);
    }
    return delivered;
}

void TSystemFileIn::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        RaiseFromErrno(errno);
}

}  // namespace toolkit

#endif
