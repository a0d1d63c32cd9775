#include "childscenario.h"

#include "app/tavr2.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>

namespace testsupport {

namespace {

constexpr int kChildTimeoutMs = 60000;
constexpr int kNoSuchScenario = 97;
constexpr int kProgramArguments = 3;  // the test program, --program and the probe's name

std::map<std::string, std::function<int()>>& Scenarios()
{
    static std::map<std::string, std::function<int()>> scenarios;
    return scenarios;
}

std::map<std::string, std::function<void()>>& Probes()
{
    static std::map<std::string, std::function<void()>> probes;
    return probes;
}

std::function<void()> g_probe;

// Runs while the program makes its application object; the probe waits for the event loop.
void QueueProbe()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { g_probe(); }, Qt::QueuedConnection);
}

TChildResult StartSelf(const QStringList& arguments, const std::string& workingDirectory,
                       const TEnvironment& environment = {})
{
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        variables.insert(QString::fromStdString(name), QString::fromStdString(value));
    child.setProcessEnvironment(variables);
    child.setWorkingDirectory(QString::fromStdString(workingDirectory));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    TChildResult result;
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        result.Crashed = true;
    }
    result.Crashed = result.Crashed || child.exitStatus() == QProcess::CrashExit;
    result.ExitCode = child.exitCode();
    result.Output = child.readAll().toStdString();
    return result;
}

}  // namespace

bool RegisterChild(const std::string& name, std::function<int()> scenario)
{
    Scenarios()[name] = std::move(scenario);
    return true;
}

int RunChild(const std::string& name)
{
    const auto found = Scenarios().find(name);
    return found == Scenarios().end() ? kNoSuchScenario : found->second();
}

TChildResult StartChild(const std::string& name, const std::string& workingDirectory,
                        const TEnvironment& environment)
{
    return StartSelf({QStringLiteral("--child"), QString::fromStdString(name)}, workingDirectory, environment);
}

bool RegisterProbe(const std::string& name, std::function<void()> probe)
{
    Probes()[name] = std::move(probe);
    return true;
}

int RunProgram(int argc, char** argv)
{
    const auto found = argc < kProgramArguments ? Probes().end() : Probes().find(argv[2]);
    if (found == Probes().end())
        return kNoSuchScenario;
    g_probe = found->second;
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + kProgramArguments, argv + argc);
    arguments.push_back(nullptr);
    qAddPreRoutine(QueueProbe);
    return RunTavr2(static_cast<int>(arguments.size()) - 1, arguments.data());
}

TChildResult StartProgram(const std::string& probe, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory, const TEnvironment& environment)
{
    QStringList all{QStringLiteral("--program"), QString::fromStdString(probe)};
    for (const std::string& argument : arguments)
        all += QString::fromStdString(argument);
    return StartSelf(all, workingDirectory, environment);
}

}  // namespace testsupport
