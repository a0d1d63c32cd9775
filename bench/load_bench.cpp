// The load: ReadLocals beside one plain read() of the same file, at three sizes.
#include "benchdata.h"

#include "data/locality.h"
#include "data/readlocals.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSizes[] = {1'000, 100'000, 1'000'000};

void PrepareFolder(benchmark::State& state)
{
    bench::EnterFolder(bench::CachedLocalityFolder(static_cast<std::size_t>(state.range(0))));
}

void CountBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(kLocalRecordBytes));
}

void BM_ReadLocals(benchmark::State& state)
{
    PrepareFolder(state);
    for (auto _ : state) {
        // a fresh list each time, as the window has when it loads
        TLocals list;
        ReadLocals(list);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    CountBytes(state);
}

// The floor: the whole file in one read() into a buffer of its size, left uninitialised too.
void BM_PlainRead(benchmark::State& state)
{
    PrepareFolder(state);
    for (auto _ : state) {
        const int fd = ::open(kDataFileName, O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0)
            throw std::runtime_error("cannot open the data file");
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::unique_ptr<char[]> buffer(new char[size]);
        if (::read(fd, buffer.get(), size) != static_cast<ssize_t>(size))
            throw std::runtime_error("short read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    CountBytes(state);
}

BENCHMARK(BM_ReadLocals)->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}})->Unit(benchmark::kMicrosecond);

// Whether the run ended in an error: the library's 1.8 (Debian 13) says so in `skipped`,
// where 1.7 (Debian 12) had `error_occurred`.
template <class TRun>
bool Failed(const TRun& run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return static_cast<int>(run.skipped) != 0;
}

// The console report, and then ReadLocals over the floor at each size. With repetitions the
// medians are compared, otherwise the single runs.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (Failed(run))
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
                continue;
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            m_times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %16s %16s %8s\n", "records", "ReadLocals (us)", "read() (us)", "ratio");
        for (const std::int64_t size : kSizes) {
            auto& times = m_times[std::to_string(size)];
            const double own = times["BM_ReadLocals"];
            const double floor = times["BM_PlainRead"];
            if (own > 0 && floor > 0)
                std::printf("%-10lld %16.1f %16.1f %7.2fx\n", static_cast<long long>(size), own, floor, own / floor);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
