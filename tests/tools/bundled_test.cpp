// The bundled locality list and the data file the build packs from it.
#include "tools/datatool.h"

#include <gtest/gtest.h>

namespace {

using namespace datatool;

std::string WholeFile(const char* path)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << path << ": " << error;
    return bytes;
}

std::string Listed(const TFindings& findings, bool records)
{
    std::string lines;
    for (const TFinding& finding : findings)
        lines += FindingLine(records ? TAVR2_DATAFILE : TAVR2_LIST, records, finding) + '\n';
    return lines;
}

TEST(BundledList, HasNoFinding)
{
    const std::string csv = WholeFile(TAVR2_LIST);
    ASSERT_FALSE(csv.empty());
    const TFindings findings = CheckCsv(csv);
    EXPECT_TRUE(findings.empty()) << Listed(findings, false);
}

TEST(BuiltDataFile, HasNoFindingAndHoldsTheBundledList)
{
    const std::string bytes = WholeFile(TAVR2_DATAFILE);
    ASSERT_FALSE(bytes.empty());
    const TFindings findings = CheckRecords(bytes);
    EXPECT_TRUE(findings.empty()) << Listed(findings, true);
    TFindings listFindings;
    EXPECT_EQ(bytes, RecordBytes(CheckedListFromCsv(WholeFile(TAVR2_LIST), listFindings)));
}

}  // namespace
