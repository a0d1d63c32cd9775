#include "data/readlocals.h"

#include "toolkit/filein.h"
#include "toolkit/ioerror.h"

#include <algorithm>

namespace {

// Records per read: large reads, but no more than a few MiB beyond what the list holds.
constexpr std::size_t kRecordsPerChunk = 1 << 15;

void ReadAllRecords(TLocals& list, toolkit::TFileIn& file)
{
    const std::uint64_t records = file.SizeInBytes() / kLocalRecordBytes;
    list.resize(static_cast<std::size_t>(records));
    for (std::size_t done = 0; done < list.size();) {
        const std::size_t count = std::min(kRecordsPerChunk, list.size() - done);
        const std::size_t bytes = count * kLocalRecordBytes;
        if (file.Read(&list[done], bytes) != bytes)
            throw toolkit::EInOutError(toolkit::io::kReadPastEnd);
        done += count;
    }
}

}  // namespace

void ReadLocals(TLocals& list, toolkit::TFileIn& file)
{
    list.clear();
    file.Open(kDataFileName);
    try {
        ReadAllRecords(list, file);
        file.Close();
    } catch (...) {
        list.clear();
        try {
            file.Close();
        } catch (...) {
            // the first error is the one reported
        }
        throw;
    }
}

void ReadLocals(TLocals& list)
{
    toolkit::TSystemFileIn file;
    ReadLocals(list, file);
}
