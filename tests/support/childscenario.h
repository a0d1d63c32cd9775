// Child processes of a window test: a named piece of the test, or the whole program watched by a probe.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Variables set for a child on top of the test's own environment.
using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// Starts this test program again for the scenario, in the given working directory, and
// waits for it to end.
TChildResult StartChild(const std::string& name, const std::string& workingDirectory,
                        const TEnvironment& environment = {});

// Registers a probe under a name: a program child runs the whole program as main does and
// calls the probe from the program's event loop, once it runs; the probe must end the program.
bool RegisterProbe(const std::string& name, std::function<void()> probe);
// "<program> --program <probe> ARGS...": the program started with ARGS, watched by the probe.
int RunProgram(int argc, char** argv);

// Starts this test program as the program with the given arguments and the probe, in the
// given working directory, and waits for it to end.
TChildResult StartProgram(const std::string& probe, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory, const TEnvironment& environment = {});

}  // namespace testsupport
