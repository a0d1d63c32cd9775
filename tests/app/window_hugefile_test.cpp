// A data file too large for memory: the error box's words, the window after OK, the memory taken.
#include "childscenario.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using testsupport::TBoxAnswerer;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr std::uintmax_t kHugeFileBytes = std::uintmax_t{1} << 40;  // 1 TiB, sparse
// The child may map this much beyond what it has mapped already: plenty for the window, far
// less than the file, whatever the machine's memory and its kernel's overcommit rule.
constexpr rlim_t kAddressSpaceHeadroom = rlim_t{8} << 30;
// What the load may add to the child's peak resident memory; a load that began to read the
// file into memory would pass it long before it failed.
constexpr long kPeakGrowthBoundKib = 64 * 1024;

// A field of /proc/self/status in kB, or -1.
long StatusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

std::string Escaped(const QString& text)
{
    std::string out;
    for (const char c : text.toStdString())
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Started in a folder whose tavr2.dat is the huge file: reports what it saw, one "key=value"
// a line, for the test to judge.
const bool kHugeFileRegistered = testsupport::RegisterChild("load-huge-file", [] {
    rlimit limit{};
    const long mappedKib = StatusKib("VmSize");
    if (mappedKib < 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    const rlim_t wanted = static_cast<rlim_t>(mappedKib) * 1024 + kAddressSpaceHeadroom;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 4;

    const long peakBefore = StatusKib("VmHWM");
    TBoxAnswerer answerer;
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    window->show();
    const long peakAfter = StatusKib("VmHWM");

    std::printf("boxes=%zu\n", answerer.Seen().size());
    if (!answerer.Seen().empty())
        std::printf("box=%s\n", Escaped(answerer.Seen().front().Text).c_str());
    std::printf("quiz=%d\nlocals=%zu\ndone=%zu\n", window->Quiz(), window->Locals().size(),
                window->LocalsDone().size());
    std::printf("question=%s\n", window->laQuestion->text().toStdString().c_str());
    std::printf("button=%s\nenabled=%d\n", window->btQuestion->text().toStdString().c_str(),
                window->btQuestion->isEnabled() ? 1 : 0);
    std::printf("all-shown=%d\n", window->edLocal0b->isVisible() && window->edLocal2->isVisible() &&
                                          window->edLocal1->isVisible() && window->cobLocal1->isVisible()
                                      ? 1
                                      : 0);
    std::printf("peak-growth-kib=%ld\n", peakBefore < 0 || peakAfter < 0 ? -1 : peakAfter - peakBefore);
    std::fflush(stdout);
    return 0;
});

std::map<std::string, std::string> Reported(const std::string& output)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(HugeDataFile, IsOutOfMemoryAndTheWindowOpensEmptyWithLittleMemory)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's operator new ends the program on a failed allocation instead of "
                        "throwing std::bad_alloc";
    ASSERT_TRUE(kHugeFileRegistered);
    testsupport::TTempWorkDir dir;
    std::ofstream(dir.Path() / "tavr2.dat").close();
    std::error_code error;
    std::filesystem::resize_file(dir.Path() / "tavr2.dat", kHugeFileBytes, error);
    if (error)
        GTEST_SKIP() << "the temporary folder holds no file of 1 TiB: " << error.message();

    const testsupport::TChildResult result = testsupport::StartChild("load-huge-file", dir.Path().string());
    ASSERT_FALSE(result.Crashed) << result.Output;
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    std::map<std::string, std::string> reported = Reported(result.Output);
    EXPECT_EQ(reported["boxes"], "1");
    EXPECT_EQ(reported["box"], "Out of memory.\\n\\nPress OK to ignore and risk data corruption.\\n"
                               "Press Abort to kill the program.");
    EXPECT_EQ(reported["quiz"], "0");
    EXPECT_EQ(reported["locals"], "0");
    EXPECT_EQ(reported["done"], "0");
    EXPECT_EQ(reported["question"], "Fro:");
    EXPECT_EQ(reported["button"], "Start");
    EXPECT_EQ(reported["enabled"], "1");
    EXPECT_EQ(reported["all-shown"], "1");
    ASSERT_FALSE(reported["peak-growth-kib"].empty()) << result.Output;
    const long growth = std::stol(reported["peak-growth-kib"]);
    EXPECT_GE(growth, 0);
    EXPECT_LT(growth, kPeakGrowthBoundKib);
    std::printf("peak resident memory grew by %ld KiB\n", growth);
}

}  // namespace
