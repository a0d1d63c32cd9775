// Loads in a forked child process, for conditions a test must not impose on itself (POSIX only).
#pragma once

#include "childprocess.h"

namespace datatest {

using testsupport::ExitStatusOfChild;
using testsupport::kChildBroke;

// The load's error code for a child's exit status: 0 when the load succeeded.
int LoadCodeForChild();

}  // namespace datatest
