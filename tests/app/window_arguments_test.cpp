// The program's arguments: none of them, Qt's own options included, changes the window.
#include "childscenario.h"
#include "recordfile.h"

#include "app/tavr2.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kProbe[] = "window-report";
constexpr char kDefaultStyleChild[] = "default-style";
constexpr char kReportMark[] = "report ";
// How a child's lines end, a platform other than the tests' offscreen, and one for the
// environment to choose against an argument that names another.
#ifdef _WIN32
constexpr char kLineEnd[] = "\r\n";  // stdout is in text mode
// A static Qt links only windows and offscreen. Left alone, the program would run on windows,
// so offscreen there comes from the environment; a program on the windows platform does not
// end under the tests' Wine, which has no display.
constexpr char kOtherPlatform[] = "windows";
constexpr char kPlatformInEnvironment[] = "offscreen";
constexpr char kPlatformAgainstEnvironment[] = "windows";
#else
constexpr char kLineEnd[] = "\n";
constexpr char kOtherPlatform[] = "minimal";
constexpr char kPlatformInEnvironment[] = "minimal";
constexpr char kPlatformAgainstEnvironment[] = "offscreen";
#endif
// Placeholders in an argument list for what only the running test knows.
constexpr char kOtherStyle[] = "<another style>";
constexpr char kStyleSheet[] = "<style sheet>";

// What an argument could change, one "key=value" a line.
using TReport = std::map<std::string, std::string>;

void PrintReportLine(const char* key, const QString& value)
{
    std::printf("%s%s=%s\n", kReportMark, key, value.toUtf8().constData());
}

const bool kProbeRegistered = testsupport::RegisterProbe(kProbe, [] {
    if (fTavr2 == nullptr || !fTavr2->isVisible() || fTavr2->windowHandle() == nullptr) {
        std::puts("no window on show");
        QApplication::exit();
        return;
    }
    // Qt applies its window options to the system's window, not to the widget.
    const QWindow& shown = *fTavr2->windowHandle();
    const auto direction = [](Qt::LayoutDirection d) {
        return QString::fromLatin1(d == Qt::RightToLeft ? "right-to-left" : "left-to-right");
    };
    PrintReportLine("caption", shown.title());
    PrintReportLine("frame", QStringLiteral("%1,%2").arg(shown.framePosition().x()).arg(shown.framePosition().y()));
    PrintReportLine("size", QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height()));
    PrintReportLine("direction", direction(fTavr2->layoutDirection()));
    PrintReportLine("application direction", direction(QGuiApplication::layoutDirection()));
    PrintReportLine("platform", QGuiApplication::platformName());
    PrintReportLine("style", QApplication::style()->name());
    PrintReportLine("style sheet", qApp->styleSheet());
    std::fflush(stdout);
    fTavr2->close();
});

// The style Qt itself picks in the child's environment, for an application that asks for none.
const bool kDefaultStyleRegistered = testsupport::RegisterChild(kDefaultStyleChild, [] {
    PrintReportLine("style", QApplication::style()->name());
    std::fflush(stdout);
    return 0;
});

TReport ReportIn(const std::string& output)
{
    TReport report;
    const std::string mark = kReportMark;
    const std::string end = kLineEnd;
    for (std::size_t start = 0, stop = 0; (stop = output.find(end, start)) != std::string::npos;
         start = stop + end.size()) {
        const std::string line = output.substr(start, stop - start);
        const std::size_t equals = line.find('=');
        if (line.compare(0, mark.size(), mark) == 0 && equals != std::string::npos)
            report[line.substr(mark.size(), equals - mark.size())] = line.substr(equals + 1);
    }
    return report;
}

// A style of Qt's other than the given one.
std::string OtherStyle(const std::string& style)
{
    for (const QString& key : QStyleFactory::keys()) {
        if (key.compare(QString::fromStdString(style), Qt::CaseInsensitive) != 0)
            return key.toStdString();
    }
    return {};
}

struct TArgumentsCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* PlatformInEnvironment = nullptr;
};

void PrintTo(const TArgumentsCase& c, std::ostream* out) { *out << c.Name; }

class ProgramArguments : public ::testing::TestWithParam<TArgumentsCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kProbeRegistered);
        ASSERT_TRUE(kDefaultStyleRegistered);
        m_dir.WriteData(testsupport::RecordBytes(testsupport::SampleRows()));
        testsupport::WriteFile(m_dir.Path() / "red.qss", "QWidget { background: red; }\n");
        if (GetParam().PlatformInEnvironment)
            m_environment.emplace_back("QT_QPA_PLATFORM", GetParam().PlatformInEnvironment);
    }

    TReport Run(const std::vector<std::string>& arguments)
    {
        const testsupport::TChildResult result =
            testsupport::StartProgram(kProbe, arguments, m_dir.Path().string(), m_environment);
        EXPECT_FALSE(result.Crashed) << result.Output;
        EXPECT_EQ(result.ExitCode, 0) << result.Output;
        return ReportIn(result.Output);
    }

    std::string DefaultStyle()
    {
        const testsupport::TChildResult result =
            testsupport::StartChild(kDefaultStyleChild, m_dir.Path().string(), m_environment);
        EXPECT_FALSE(result.Crashed) << result.Output;
        EXPECT_EQ(result.ExitCode, 0) << result.Output;
        const TReport report = ReportIn(result.Output);
        return report.count("style") ? report.at("style") : std::string{};
    }

    // The case's arguments with the placeholders filled in.
    std::vector<std::string> Filled(const std::string& otherStyle) const
    {
        const std::pair<std::string, std::string> fills[] = {{kOtherStyle, otherStyle},
                                                             {kStyleSheet, (m_dir.Path() / "red.qss").string()}};
        std::vector<std::string> arguments;
        for (std::string argument : GetParam().Arguments) {
            for (const auto& [placeholder, value] : fills) {
                if (const std::size_t at = argument.find(placeholder); at != std::string::npos)
                    argument.replace(at, placeholder.size(), value);
            }
            arguments.push_back(argument);
        }
        return arguments;
    }

    testsupport::TTempWorkDir m_dir;
    testsupport::TEnvironment m_environment;
};

TEST_P(ProgramArguments, ChangeNeitherCaptionNorPlaceNorDirectionNorLook)
{
    const TArgumentsCase& c = GetParam();
    // The program started with no arguments at all, in the same environment.
    const TReport plain = Run({});
    const TReport expected = {
        {"caption", "Lëtzebuerger Uertschaften"},
        {"frame", "139,215"},
        {"size", "644x382"},
        {"direction", "left-to-right"},
        {"application direction", "left-to-right"},
        {"platform", c.PlatformInEnvironment ? c.PlatformInEnvironment : QGuiApplication::platformName().toStdString()},
        {"style", DefaultStyle()},
        {"style sheet", ""},
    };
    ASSERT_EQ(plain, expected);
    const std::string otherStyle = OtherStyle(plain.at("style"));
    ASSERT_FALSE(otherStyle.empty()) << "Qt offers only one style";

    EXPECT_EQ(Run(Filled(otherStyle)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Qt, ProgramArguments,
    ::testing::Values(
        TArgumentsCase{"WindowTitle", {"-qwindowtitle", "X"}},
        TArgumentsCase{"WindowGeometry", {"-qwindowgeometry", "200x150+5+5"}},
        TArgumentsCase{"Reverse", {"-reverse"}},
        TArgumentsCase{"Style", {"-style", kOtherStyle}},
        TArgumentsCase{"StyleWithEquals", {"-style=" + std::string(kOtherStyle)}},
        TArgumentsCase{"StyleSheet", {"-stylesheet", kStyleSheet}},
        TArgumentsCase{"Platform", {"-platform", kOtherPlatform}},
        TArgumentsCase{"AllTogetherAndMore",
                       {"tavr2.dat", "-qwindowtitle", "X", "-qwindowgeometry", "200x150+5+5", "-reverse", "-style",
                        kOtherStyle, "-stylesheet", kStyleSheet, "-platform", kOtherPlatform, "--", "-reverse"}},
        // The environment still chooses the platform, whatever the arguments say.
        TArgumentsCase{"PlatformFromTheEnvironment", {"-platform", kPlatformAgainstEnvironment}, kPlatformInEnvironment}),
    [](const testing::TestParamInfo<TArgumentsCase>& info) { return std::string(info.param.Name); });

}  // namespace
