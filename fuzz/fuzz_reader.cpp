// The record reader on any file contents, through the same file interface the program uses.
// The input is the file, followed at its end by the faults the device shows (see Faults).
#include "fuzzcheck.h"
#include "memoryfilein.h"

#include "data/readlocals.h"
#include "toolkit/ioerror.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

using fuzz::FuzzCheck;

namespace {

enum EFaultBit : std::uint8_t {
    kOpenFails = 1 << 0,
    kSizeFails = 1 << 1,
    kReadFails = 1 << 2,
    kCloseFails = 1 << 3,
    kDeliversLess = 1 << 4,
    kDeliversLessPerRead = 1 << 5,
};

constexpr std::size_t kMaxStaleRecords = 3;

// The last bytes of the input say what goes wrong; an input that ends in a zero byte is a
// file that never fails.
fuzz::TFaults Faults(FuzzedDataProvider& input)
{
    const auto bits = input.ConsumeIntegral<std::uint8_t>();
    const auto code = [&input] { return input.ConsumeIntegralInRange<int>(1, 255); };
    fuzz::TFaults faults;
    if (bits & kOpenFails)
        faults.OpenError = code();
    if (bits & kSizeFails)
        faults.SizeError = code();
    if (bits & kReadFails)
        faults.ReadError = code();
    if (bits & kCloseFails)
        faults.CloseError = code();
    if (bits & kDeliversLess)
        faults.DeliverInAll = input.ConsumeIntegral<std::uint16_t>();
    if (bits & kDeliversLessPerRead)
        faults.DeliverPerRead = input.ConsumeIntegral<std::uint16_t>();
    return faults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const fuzz::TFaults faults = Faults(input);
    // A list that held something before: the reader must not keep any of it.
    const std::size_t stale = input.ConsumeIntegralInRange<std::size_t>(0, kMaxStaleRecords);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    TLocals list(stale, TLocal{});
    for (TLocal& local : list)
        std::memset(&local, 'x', sizeof local);
    fuzz::TMemoryFileIn file(bytes, faults);
    std::optional<int> error;
    try {
        ReadLocals(list, file);
    } catch (const toolkit::EInOutError& e) {
        error = e.Code();
    }

    FuzzCheck(file.OpenedName() == kDataFileName, "the reader opens tavr2.dat by its bare name");
    FuzzCheck(!file.IsOpen(), "the file is closed whatever the outcome");
    FuzzCheck(!file.Misused(), "the file is used only while open");
    const std::size_t whole = bytes.size() / kLocalRecordBytes;
    FuzzCheck(file.FurthestAsked() <= whole * kLocalRecordBytes, "only whole records are read");
    if (const std::optional<int> failure = file.FirstFailure()) {
        FuzzCheck(error == failure, "the first failure is the error reported (a short read is 100)");
        FuzzCheck(list.empty(), "a failed read leaves the list empty");
        return 0;
    }
    FuzzCheck(!error, "a file that never fails loads");
    FuzzCheck(list.size() == whole, "every whole record is in the list");
    FuzzCheck(whole == 0 || std::memcmp(list.data(), bytes.data(), whole * kLocalRecordBytes) == 0,
              "the list holds the file's bytes as they stand");
    return 0;
}
