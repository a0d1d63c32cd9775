// The data-file fixture: a fresh working folder per test, loads that report their error, child processes.
#pragma once

#include "data/locality.h"
#include "recordfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace datatest {

// Each test runs in a temporary folder of its own, which is removed afterwards; the
// working directory is restored.
class TDataFileTest : public testing::Test {
protected:
    testsupport::TTempWorkDir m_dir;
};

// What a ReadLocals call ended with.
struct TLoadOutcome {
    bool Failed = false;
    int Code = 0;
    std::string Message;
};

TLoadOutcome Load(TLocals& list);

// Runs the body in a forked child and gives the child's exit status, or kChildBroke when
// the body threw or the child did not exit normally.
constexpr int kChildBroke = 255;
int ExitStatusOfChild(const std::function<int()>& body);

// The load's error code for a child's exit status: 0 when the load succeeded.
int LoadCodeForChild();

// The whole 131 bytes of a record, for comparing records byte by byte.
std::string Bytes(const TLocal& local);

}  // namespace datatest
