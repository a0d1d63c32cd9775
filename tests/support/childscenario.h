// Child scenarios: a window test can run a named piece of itself in a child process of its own.
#pragma once

#include <functional>
#include <string>

class QProcess;

namespace testsupport {

// Registers a scenario under a name; the test program runs it when started as
// "<program> --child <name>", with the QApplication already made, and exits with its result.
bool RegisterChild(const std::string& name, std::function<int()> scenario);
int RunChild(const std::string& name);

struct TChildResult {
    int ExitCode = -1;
    bool Crashed = false;
    std::string Output;
};

// Starts this test program again for the scenario, in the given working directory, and
// waits for it to end.
TChildResult StartChild(const std::string& name, const std::string& workingDirectory);

}  // namespace testsupport
