// A forked child for conditions a test must not impose on itself (POSIX only).
#pragma once

#include <functional>

namespace testsupport {

// Runs the body in a forked child and gives the child's exit status, or kChildBroke when
// the body threw or the child did not exit normally.
constexpr int kChildBroke = 255;
int ExitStatusOfChild(const std::function<int()>& body);

}  // namespace testsupport
