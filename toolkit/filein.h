// TFileIn: input from an existing file opened for reading and writing, with numbered I/O errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace toolkit {

// The file operations that the record reader needs. Every failure raises EInOutError.
// Tests and fuzzers put a file of their own behind this interface.
class TFileIn {
public:
    virtual ~TFileIn() = default;
    // Opens an existing file by the given name, resolved in the working directory, for
    // reading and writing, letting other programs read it but not write it meanwhile.
    virtual void Open(const std::string& name) = 0;
    virtual std::uint64_t SizeInBytes() = 0;
    // Reads up to bytes from the current position; returns how many were delivered.
    virtual std::size_t Read(void* buffer, std::size_t bytes) = 0;
    virtual void Close() = 0;
};

#ifndef _WIN32
// The lock that stands in for the share mode: flock's signature and results.
using TLockCall = int (*)(int fd, int operation);
int SystemLock(int fd, int operation);  // ::flock
#endif

// The system's files.
class TSystemFileIn final : public TFileIn {
public:
    TSystemFileIn() = default;
#ifndef _WIN32
    // Locks through the given call instead, so that tests can stand in a file system's refusals.
    explicit TSystemFileIn(TLockCall lock) : m_lock(lock) {}
#endif
    TSystemFileIn(const TSystemFileIn&) = delete;
    TSystemFileIn& operator=(const TSystemFileIn&) = delete;
    ~TSystemFileIn() override;

    void Open(const std::string& name) override;
    std::uint64_t SizeInBytes() override;
    std::size_t Read(void* buffer, std::size_t bytes) override;
    void Close() override;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
    TLockCall m_lock = SystemLock;
#endif
};

}  // namespace toolkit
