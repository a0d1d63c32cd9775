#include "childscenario.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>

namespace testsupport {

namespace {

constexpr int kChildTimeoutMs = 60000;
constexpr int kNoSuchScenario = 97;

std::map<std::string, std::function<int()>>& Scenarios()
{
    static std::map<std::string, std::function<int()>> scenarios;
    return scenarios;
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

TChildResult StartChild(const std::string& name, const std::string& workingDirectory)
{
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(workingDirectory));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromStdString(name)});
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

}  // namespace testsupport
