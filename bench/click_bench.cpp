// The click: the time of each click on btQuestion (the draw and the judging) early, half-way
// and late in runs over a large list, as percentiles per phase. "late" is the last 1 000
// questions of a run, "last" the last 100 and "final" the one question that is left, whose
// draw takes as many tries as there are localities on average.
#include "benchdata.h"

#include "app/tavr2.h"
#include "data/locality.h"
#include "quiz/draw.h"
#include "toolkit/random.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDefaultLocalities = 100'000;
constexpr int kDefaultRuns = 5;
constexpr std::size_t kPhaseQuestions = 1'000;
constexpr std::size_t kLastQuestions = 100;
// Outside the phases the queued repaints are let through only now and then.
constexpr std::size_t kEventsEvery = 256;
// The draw of a final question alone, repeated for a steady tail.
constexpr int kFinalDraws = 1'000;
constexpr std::size_t kHoleStride = 7'919;

struct TPhase {
    const char* Name;
    std::size_t First;  // question numbers, counted from 1
    std::size_t Last;
    std::vector<double> Draws;  // microseconds
    std::vector<double> Judges;
};

double Percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(times.size())));
    return times[std::max<std::size_t>(rank, 1) - 1];
}

double Microseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double TimedClick(TfTavr2& window)
{
    const auto start = std::chrono::steady_clock::now();
    window.btQuestion->click();
    return Microseconds(start);
}

// The program's draw with one locality left unasked, each time another one.
std::vector<double> FinalDraws(std::size_t n)
{
    TLocalsDone done(n, true);
    std::vector<double> times;
    for (int draw = 0; draw < kFinalDraws; ++draw) {
        const std::size_t hole = (static_cast<std::size_t>(draw) * kHoleStride) % n;
        done[hole] = false;
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t drawn = quiz::DrawUnasked(done, toolkit::Random);
        times.push_back(Microseconds(start));
        done[static_cast<std::size_t>(drawn)] = true;
    }
    return times;
}

std::vector<TPhase> PhasesOf(std::size_t n)
{
    const std::size_t phase = std::min(kPhaseQuestions, n);
    const std::size_t half = n / 2;
    return {{"early", 1, phase, {}, {}},
            {"half", half > phase / 2 ? half - phase / 2 + 1 : 1, std::min(n, half + phase / 2), {}, {}},
            {"late", n - phase + 1, n, {}, {}},
            {"last", n - std::min(kLastQuestions, n) + 1, n, {}, {}},
            {"final", n, n, {}, {}}};
}

// One whole run in mode 3; every other answer is the right one.
void OneRun(TfTavr2& window, std::size_t n, std::vector<TPhase>& phases)
{
    window.mQuizTownship->trigger();
    for (std::size_t question = 1; question <= n; ++question) {
        bool measured = false;
        for (const TPhase& phase : phases)
            measured = measured || (question >= phase.First && question <= phase.Last);
        const double draw = TimedClick(window);
        const TLocal& local = window.Locals()[static_cast<std::size_t>(window.Local())];
        window.edLocal1->setText(question % 2 ? QString::fromStdString(TrimmedField(local.Township)) : "Gemeng");
        if (measured)
            QApplication::processEvents();
        const double judge = TimedClick(window);
        if (measured || question % kEventsEvery == 0)
            QApplication::processEvents();
        for (TPhase& phase : phases) {
            if (question >= phase.First && question <= phase.Last) {
                phase.Draws.push_back(draw);
                phase.Judges.push_back(judge);
            }
        }
    }
    if (static_cast<std::size_t>(window.Questions()) != n)
        std::fprintf(stderr, "the run asked %d questions instead of %zu\n", window.Questions(), n);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : kDefaultRuns;
    const std::size_t n = argc > 2 ? static_cast<std::size_t>(std::atoll(argv[2])) : kDefaultLocalities;
    if (runs < 1 || n < 1) {
        std::fprintf(stderr, "usage: %s [runs] [localities]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::EnterFolder(bench::CachedLocalityFolder(n));
    QApplication application(argc, argv);
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    window->show();
    QApplication::processEvents();

    std::vector<TPhase> phases = PhasesOf(n);
    for (int run = 0; run < runs; ++run)
        OneRun(*window, n, phases);

    std::printf("click on btQuestion, %zu localities, %d runs, microseconds\n", n, runs);
    std::printf("%-6s %-14s %9s %9s %9s %9s %9s %9s\n", "phase", "questions", "draw p50", "draw p99", "draw max",
                "judge p50", "judge p99", "judge max");
    for (const TPhase& phase : phases) {
        const std::string range = std::to_string(phase.First) + "-" + std::to_string(phase.Last);
        std::printf("%-6s %-14s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", phase.Name, range.c_str(),
                    Percentile(phase.Draws, 0.5), Percentile(phase.Draws, 0.99), Percentile(phase.Draws, 1.0),
                    Percentile(phase.Judges, 0.5), Percentile(phase.Judges, 0.99), Percentile(phase.Judges, 1.0));
    }
    const std::vector<double> finals = FinalDraws(n);
    std::printf("the draw alone for a final question, %d times: p50 %.1f, p99 %.1f, max %.1f\n", kFinalDraws,
                Percentile(finals, 0.5), Percentile(finals, 0.99), Percentile(finals, 1.0));
    return 0;
}
