// TMemoryFileIn: a TFileIn over bytes in memory that fails the way a device can, and watches how it is used.
#pragma once

#include "toolkit/filein.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// What goes wrong with the file. A code is raised as EInOutError by that operation.
struct TFaults {
    std::optional<int> OpenError;
    std::optional<int> SizeError;
    std::optional<int> ReadError;
    std::optional<int> CloseError;
    std::size_t DeliverInAll = std::numeric_limits<std::size_t>::max();  // then the device gives no more
    std::size_t DeliverPerRead = std::numeric_limits<std::size_t>::max();
};

class TMemoryFileIn final : public toolkit::TFileIn {
public:
    TMemoryFileIn(std::string_view bytes, const TFaults& faults) : m_bytes(bytes), m_faults(faults) {}

    void Open(const std::string& name) override;
    std::uint64_t SizeInBytes() override;
    std::size_t Read(void* buffer, std::size_t bytes) override;
    // Like the system's file, closing a closed file does nothing.
    void Close() override;

    bool IsOpen() const { return m_open; }
    bool WasOpened() const { return m_opened; }
    const std::string& OpenedName() const { return m_name; }
    // The end of the furthest byte range any read asked for.
    std::size_t FurthestAsked() const { return m_furthestAsked; }
    // The error the reader must report: the first fault raised, or 100 for the first read
    // that delivered fewer bytes than asked; none when the file never failed.
    std::optional<int> FirstFailure() const { return m_firstFailure; }
    // Size or Read called while the file was not open.
    bool Misused() const { return m_misused; }

private:
    [[noreturn]] void Raise(int code);
    void NoteFailure(int code);

    std::string_view m_bytes;
    TFaults m_faults;
    std::size_t m_position = 0;
    std::size_t m_delivered = 0;
    std::size_t m_furthestAsked = 0;
    bool m_open = false;
    bool m_opened = false;
    bool m_misused = false;
    std::string m_name;
    std::optional<int> m_firstFailure;
};

}  // namespace fuzz
