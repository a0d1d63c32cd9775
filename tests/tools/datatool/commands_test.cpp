// The commands as the tool runs them: exit status, what goes to each stream, and the file named in every message.
#include "data/locality.h"
#include "recordfile.h"
#include "scratchdir.h"
#include "tools/datatool/datatool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace datatool;

const std::string kHeader = "lux,fra,ger,township,canton,ward\n";

class Commands : public testing::Test {
protected:
    TScratchDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(Commands, CheckOfAGoodListSaysSoAndExitsZero)
{
    m_dir.Write("list.csv", kHeader + "A,B,C,D,E,N\n");
    EXPECT_EQ(RunCheck(m_dir.Path("list.csv"), m_out, m_err), kExitOk);
    EXPECT_EQ(m_out.str(), m_dir.Path("list.csv") + ": no finding\n");
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(Commands, CheckNamesFileLineAndFieldOfEachFinding)
{
    m_dir.Write("list.CSV", kHeader + "A,B,C,D,E,N\nF,B,C,D,E,s\n");
    EXPECT_EQ(RunCheck(m_dir.Path("list.CSV"), m_out, m_err), kExitFindings);
    EXPECT_EQ(m_err.str(), m_dir.Path("list.CSV") + ": line 3, field ward: \"s\" is not one of N, O, S, Z\n" +
                               m_dir.Path("list.CSV") + ": 1 finding\n");
}

TEST_F(Commands, CheckOfADataFileCountsRecords)
{
    m_dir.Write("tavr2.dat", std::string(kLocalRecordBytes + 3, '\0'));
    EXPECT_EQ(RunCheck(m_dir.Path("tavr2.dat"), m_out, m_err), kExitFindings);
    EXPECT_NE(m_err.str().find(m_dir.Path("tavr2.dat") + ": record 1, field ward: "), std::string::npos);
    EXPECT_NE(m_err.str().find(m_dir.Path("tavr2.dat") + ": record 2: 3 bytes after the last whole record"),
              std::string::npos);
}

struct TInputCase {
    const char* Name;
    const char* File;
    std::string Bytes;
    bool Taken;  // a list or a data file, else refused alike by every command
};

void PrintTo(const TInputCase& c, std::ostream* out) { *out << c.Name; }

std::string OneRecord() { return testsupport::RecordBytes({{"W", "W", "W", "W", "W", 'N'}}); }

class SameInputs : public Commands, public testing::WithParamInterface<TInputCase> {};

// check, pack and list tell a list from a data file by its first bytes, whatever its name.
TEST_P(SameInputs, AreTakenOrRefusedByCheckPackAndList)
{
    const TInputCase& c = GetParam();
    m_dir.Write(c.File, c.Bytes);
    const std::string path = m_dir.Path(c.File);
    const int status = c.Taken ? kExitOk : kExitFindings;
    std::ostringstream check, pack, list;
    EXPECT_EQ(RunCheck(path, m_out, check), status) << check.str();
    EXPECT_EQ(RunPack({.List = path, .Out = m_dir.Path("out.dat")}, m_out, pack), status) << pack.str();
    EXPECT_EQ(RunList("wards", path, {}, m_out, list), status) << list.str();
    if (c.Taken)
        return;
    const std::string refusal = path + ": " + kNeitherListNorDataFile + "\n";
    EXPECT_EQ(check.str(), refusal);
    EXPECT_EQ(pack.str(), refusal + m_dir.Path("out.dat") + ": not written\n");
    EXPECT_EQ(list.str(), refusal);
    EXPECT_FALSE(m_dir.Exists("out.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameInputs,
    testing::Values(TInputCase{"CsvOfAnyName", "list.txt", kHeader + "A,B,C,D,E,N\n", true},
                    TInputCase{"CsvNamedDat", "list.dat", kHeader + "A,B,C,D,E,N\n", true},
                    TInputCase{"RecordsOfAnyName", "list.bin", OneRecord(), true},
                    TInputCase{"RecordsNamedCsv", "list.csv", OneRecord(), true},
                    TInputCase{"AnyOtherText", "notes.txt", "A,B,C,D,E,N\n", false},
                    TInputCase{"TextNamedCsv", "list.csv", "Lux,Fra,Ger,Township,Canton,Ward\nA,B,C,D,E,N\n", false}),
    [](const testing::TestParamInfo<TInputCase>& info) { return std::string(info.param.Name); });

TEST_F(Commands, NoMoreThanTwentyFindingsThenHowManyMore)
{
    std::string csv = kHeader;
    for (int row = 0; row < 25; ++row)
        csv.append("A").append(std::to_string(row)).append(",B,C,D,E,x\n");
    m_dir.Write("list.csv", csv);
    EXPECT_EQ(RunCheck(m_dir.Path("list.csv"), m_out, m_err), kExitFindings);
    std::vector<std::string> lines;
    std::istringstream text(m_err.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 22u) << m_err.str();
    EXPECT_EQ(lines[19], m_dir.Path("list.csv") + ": line 21, field ward: \"x\" is not one of N, O, S, Z");
    EXPECT_EQ(lines[20], m_dir.Path("list.csv") + ": 5 more findings not shown");
    EXPECT_EQ(lines[21], m_dir.Path("list.csv") + ": 25 findings");
}

TEST_F(Commands, EmptyRowsAreSkippedWithOneLine)
{
    m_dir.Write("list.csv", "lux;fra;ger;township;canton;ward\r\nA;B;C;D;E;N\r\n;;;;;\r\n;;;;;\r\n;;;;;\r\n");
    EXPECT_EQ(RunPack({.List = m_dir.Path("list.csv"), .Out = m_dir.Path("out.dat")}, m_out, m_err), kExitOk);
    EXPECT_EQ(m_err.str(), m_dir.Path("list.csv") + ": 3 empty rows skipped\n");
    EXPECT_EQ(m_out.str(), m_dir.Path("out.dat") + ": 1 locality written\n");
}

TEST_F(Commands, Windows1252IsSaidInOneLine)
{
    m_dir.Write("list.csv", kHeader + "L\xEBtzebuerg,B,C,D,E,Z\n");
    EXPECT_EQ(RunCheck(m_dir.Path("list.csv"), m_out, m_err), kExitOk);
    EXPECT_EQ(m_err.str(), m_dir.Path("list.csv") +
                               ": read as Windows-1252, since it has bytes above 0x7F and none of them is UTF-8\n");
}

#if !defined(_WIN32)
// Under a limit on its data, the tool says it ran out of memory instead of aborting, and
// leaves no file behind.
TEST_F(Commands, RunningOutOfMemoryIsAMessageAndExitOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature) && __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator ends the process itself when memory runs out";
#endif
    std::string csv = kHeader;
    constexpr int kRows = 400000;  // about 5 MB in the duplicate check
    for (int row = 0; row < kRows; ++row)
        csv += std::to_string(row) + ",B,C,D,E,N\n";
    m_dir.Write("big.csv", csv);
    csv.clear();
    csv.shrink_to_fit();

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &before), 0);
    std::ifstream status("/proc/self/status");
    std::size_t dataKiB = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmData:", 0) == 0)
            dataKiB = std::stoul(line.substr(7));
    ASSERT_GT(dataKiB, 0u);
    constexpr std::size_t kHeadroom = 2 * 1024 * 1024;
    rlimit tight = before;
    tight.rlim_cur = dataKiB * 1024 + kHeadroom;
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &tight), 0);
    const int checked = RunCheck(m_dir.Path("big.csv"), m_out, m_err);
    const int packed = RunPack({.List = m_dir.Path("big.csv"), .Out = m_dir.Path("out.dat")}, m_out, m_err);
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &before), 0);

    EXPECT_EQ(checked, kExitFindings);
    EXPECT_EQ(packed, kExitFindings);
    EXPECT_EQ(m_err.str(), "tavr2-data: out of memory; nothing was written\n"
                           "tavr2-data: out of memory; nothing was written\n");
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"big.csv"});
}
#endif

TEST_F(Commands, MissingInputIsNamed)
{
    const std::string missing = m_dir.Path("missing.csv");
    EXPECT_EQ(RunPack({.List = missing, .Out = m_dir.Path("out.dat")}, m_out, m_err), kExitFindings);
    EXPECT_EQ(RunCheck(missing, m_out, m_err), kExitFindings);
    EXPECT_EQ(RunDump(m_dir.Path("missing.dat"), m_out, m_err), kExitFindings);
    EXPECT_EQ(m_out.str(), "");
    const std::string err = m_err.str();
    EXPECT_NE(err.find(missing + ": "), std::string::npos);
    EXPECT_NE(err.find(m_dir.Path("missing.dat") + ": "), std::string::npos);
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{});
}

TEST_F(Commands, RefusedPackNamesTheRowAndThatNothingWasWritten)
{
    m_dir.Write("list.csv", kHeader + "A,B,C,D,E,N\nA,B,C,D,E,N\n");
    EXPECT_EQ(RunPack({.List = m_dir.Path("list.csv"), .Out = m_dir.Path("out.dat")}, m_out, m_err), kExitFindings);
    EXPECT_EQ(m_err.str(), m_dir.Path("list.csv") +
                               ": line 3, field lux: the locality \"A\" in \"D\" is already listed at line 2\n" +
                               m_dir.Path("out.dat") + ": not written\n");
    EXPECT_FALSE(m_dir.Exists("out.dat"));
}

TEST_F(Commands, DumpWritesWhatTheQuizReadsAndReportsWhatPackCannotRebuild)
{
    std::string record(kLocalRecordBytes, '\0');
    record[0] = 30;  // a length byte above 25 over "Wolz" and zeros
    record.replace(1, 4, "Wolz");
    record.back() = 'N';
    m_dir.Write("tavr2.dat", record);
    EXPECT_EQ(RunDump(m_dir.Path("tavr2.dat"), m_out, m_err), kExitFindings);
    EXPECT_EQ(m_out.str(), kHeader + "Wolz" + std::string(TText::kMaxTextBytes - 4, '\0') + ",,,,,N\n");
    EXPECT_EQ(m_err.str(), m_dir.Path("tavr2.dat") + ": record 1, field lux: length byte 30, at most 25\n");
}

struct TDumpRefusal {
    const char* Name;
    std::string Bytes;
    std::string Says;
};

void PrintTo(const TDumpRefusal& c, std::ostream* out) { *out << c.Name; }

class DumpRefuses : public Commands, public testing::WithParamInterface<TDumpRefusal> {};

TEST_P(DumpRefuses, InOneLineAndWritesNothing)
{
    m_dir.Write("input.dat", GetParam().Bytes);
    EXPECT_EQ(RunDump(m_dir.Path("input.dat"), m_out, m_err), kExitFindings);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), m_dir.Path("input.dat") + ": " + GetParam().Says + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DumpRefuses,
    testing::Values(
        TDumpRefusal{"Csv", kHeader + "A,B,C,D,E,N\n",
                     "a list in CSV, not a data file; tavr2-data pack makes a data file of it"},
        TDumpRefusal{"QuotedSemicolonCsv", "\xEF\xBB\xBF\"lux\";\"fra\"\n",
                     "a list in CSV, not a data file; tavr2-data pack makes a data file of it"},
        TDumpRefusal{"PartRecord", std::string(kLocalRecordBytes + 2, 'x'),
                     "133 bytes, not a whole number of 131-byte records, so not a data file"},
        TDumpRefusal{"ShorterThanARecord", std::string(7, '\x01'),
                     "7 bytes, not a whole number of 131-byte records, so not a data file"}),
    [](const testing::TestParamInfo<TDumpRefusal>& info) { return std::string(info.param.Name); });

}  // namespace
