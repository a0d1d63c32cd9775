// The data-file fixture: a fresh working folder per test, loads that report their error, open-error cases.
#pragma once

#include "data/locality.h"
#include "recordfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace toolkit {
class TFileIn;
}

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
TLoadOutcome Load(TLocals& list, toolkit::TFileIn& file);

// The whole 131 bytes of a record, for comparing records byte by byte.
std::string Bytes(const TLocal& local);

// Two records, for showing that a failed load leaves the list empty.
TLocals SomeRecords();

// The folder that holds the running test program.
std::filesystem::path ProgramFolder();

// A load that fails while opening: each platform's test file adds its own cases to the
// ReadLocalsOpenError table.
struct TOpenErrorCase {
    std::string Name;
    std::function<void()> Prepare;  // makes the working folder's tavr2.dat what the case needs
    int Code;
    std::string Message;
};

inline void PrintTo(const TOpenErrorCase& c, std::ostream* out) { *out << c.Name; }

inline std::string OpenErrorCaseName(const testing::TestParamInfo<TOpenErrorCase>& info) { return info.param.Name; }

class ReadLocalsOpenError : public TDataFileTest, public testing::WithParamInterface<TOpenErrorCase> {};

}  // namespace datatest
