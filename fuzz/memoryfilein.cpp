#include "memoryfilein.h"

#include "toolkit/ioerror.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

namespace {

constexpr unsigned char kScribble = 0xA5;

}  // namespace

void TMemoryFileIn::NoteFailure(int code)
{
    if (!m_firstFailure)
        m_firstFailure = code;
}

void TMemoryFileIn::Raise(int code)
{
    NoteFailure(code);
    throw toolkit::EInOutError(code);
}

void TMemoryFileIn::Open(const std::string& name)
{
    m_name = name;
    if (m_faults.OpenError)
        Raise(*m_faults.OpenError);
    m_open = true;
    m_opened = true;
    m_position = 0;
}

std::uint64_t TMemoryFileIn::SizeInBytes()
{
    m_misused = m_misused || !m_open;
    if (m_faults.SizeError)
        Raise(*m_faults.SizeError);
    return m_bytes.size();
}

std::size_t TMemoryFileIn::Read(void* buffer, std::size_t bytes)
{
    m_misused = m_misused || !m_open;
    m_furthestAsked = std::max(m_furthestAsked, m_position + bytes);
    if (m_faults.ReadError)
        Raise(*m_faults.ReadError);
    std::size_t count = std::min({bytes, m_bytes.size() - m_position, m_faults.DeliverPerRead});
    count = std::min(count, m_faults.DeliverInAll - std::min(m_faults.DeliverInAll, m_delivered));
    // The whole range asked for is written to, as a device may scribble on all of it.
    if (bytes > 0) {
        std::memset(buffer, kScribble, bytes);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    }
    m_position += count;
    m_delivered += count;
    if (count < bytes)
        NoteFailure(toolkit::io::kReadPastEnd);
    return count;
}

void TMemoryFileIn::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_faults.CloseError)
        Raise(*m_faults.CloseError);
}

}  // namespace fuzz
