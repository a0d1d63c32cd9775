// The bundled locality list and the data file the build packs from it.
#include "data/locality.h"
#include "scratchdir.h"
#include "tools/datatool/datatool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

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

struct TCorrectedRow {
    const char* Lux;
    const char* Fra;
    const char* Ger;
    const char* Township;
};

void PrintTo(const TCorrectedRow& c, std::ostream* out) { *out << c.Fra << " (" << c.Township << ")"; }

const TList& BundledRows()
{
    static const TList list = [] {
        TFindings findings;
        return CheckedListFromCsv(WholeFile(TAVR2_LIST), findings);
    }();
    return list;
}

// The rows of a French name, a place told apart from its namesakes by its commune.
std::vector<TListRow> RowsNamed(std::string_view fra)
{
    std::vector<TListRow> rows;
    std::copy_if(BundledRows().begin(), BundledRows().end(), std::back_inserter(rows),
                 [fra](const TListRow& r) { return r.Fields[1] == fra; });
    return rows;
}

class BundledRow : public testing::TestWithParam<TCorrectedRow> {};

// The last corrections of the list: German names that German texts write as the official
// ones, the current Luxembourgish name of the commune of Erpeldange-sur-Sûre, and the
// Luxembourgish names that the register of June 2025 gives, beside a namesake that keeps its own.
TEST_P(BundledRow, CarriesItsCorrectedNames)
{
    const TCorrectedRow& c = GetParam();
    const std::vector<TListRow> rows = RowsNamed(c.Fra);
    const auto row = std::find_if(rows.begin(), rows.end(), [&c](const TListRow& r) { return r.Fields[3] == c.Township; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->Fields[0], c.Lux);
    EXPECT_EQ(row->Fields[2], c.Ger);
    EXPECT_EQ(row->Fields[3], c.Township);
}

INSTANTIATE_TEST_SUITE_P(
    Corrections, BundledRow,
    testing::Values(TCorrectedRow{"Buddeler", "Boudler", "Boudler", "Biwer"},
                    TCorrectedRow{"Buddelerbaach", "Boudlerbach", "Boudlerbach", "Biwer"},
                    TCorrectedRow{"Blaaschent", "Blaschette", "Blaschette", "Luerenzweiler"},
                    TCorrectedRow{"Rombech", "Rombach-Martelange", "Rombach-Martelange", "Rammerech"},
                    TCorrectedRow{"Rulljen", "Roullingen", "Roullingen", "Wolz"},
                    TCorrectedRow{"Schuller", "Schouweiler", "Schouweiler", "Dippech"},
                    TCorrectedRow{"Angelduerf", "Ingeldorf", "Ingeldorf", "Ierpeldeng-Sauer"},
                    TCorrectedRow{"Bierden", "Burden", "Bürden", "Ierpeldeng-Sauer"},
                    TCorrectedRow{"Ierpeldeng", "Erpeldange-sur-Sûre", "Erpeldingen an der Sauer",
                                  "Ierpeldeng-Sauer"},
                    TCorrectedRow{"Bur", "Bour", "Bour", "Helperknapp"},
                    TCorrectedRow{"Houschterhaff", "Hoscheidterhof", "Hoscheidterhof", "Tandel"},
                    TCorrectedRow{"Mëtscheed", "Merscheid", "Merscheid", "Esch-Sauer"},
                    TCorrectedRow{"Mierschent", "Merscheid", "Merscheid", "Pëtschent"},
                    TCorrectedRow{"Ielwen", "Elvange", "Elvingen", "Biekerech"},
                    TCorrectedRow{"Elweng", "Elvange", "Elvingen", "Schengen"},
                    TCorrectedRow{"Räichel", "Reichlange", "Reichlingen", "Réiden"}),
    [](const testing::TestParamInfo<TCorrectedRow>& info) {
        std::string name;
        for (const std::string_view part : {info.param.Fra, info.param.Township})
            for (const char c : part)
                if (std::isalpha(static_cast<unsigned char>(c)))
                    name += c;
        return name;
    });

// The register ended Kalkesbach in Consdorf in 2023; the one in Berdorf stays.
TEST(BundledList, KeepsOnlyTheKalkesbachOfBerdorf)
{
    const std::vector<TListRow> rows = RowsNamed("Kalkesbach");
    std::string lines;
    for (const TListRow& row : rows)
        lines += CsvLine(row) + '\n';
    ASSERT_EQ(rows.size(), 1u) << lines;
    EXPECT_EQ(rows[0].Fields[0], "Kalkesbaach");
    EXPECT_EQ(rows[0].Fields[3], "Bäerdref");
}

std::vector<std::string> Records(const std::string& bytes)
{
    std::vector<std::string> records;
    for (std::size_t at = 0; at + kLocalRecordBytes <= bytes.size(); at += kLocalRecordBytes)
        records.push_back(bytes.substr(at, kLocalRecordBytes));
    return records;
}

TEST(BundledList, SplitByCantonGivesTwelveListsThatMakeUpTheWhole)
{
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunList("cantons", {}, TAVR2_TOOL_DIR, out, err), kExitOk) << err.str();
    std::vector<std::string> cantons;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        cantons.push_back(line.substr(0, line.find('\t')));
    ASSERT_EQ(cantons.size(), 12u) << out.str();

    TScratchDir dir;
    std::vector<std::string> pieces;
    for (const std::string& canton : cantons) {
        SCOPED_TRACE(canton);
        const std::string file = dir.Path("part.dat");
        ASSERT_EQ(RunPack({.Out = file, .Filter = {.Cantons = {canton}}, .ProgramDir = TAVR2_TOOL_DIR}, out, err),
                  kExitOk)
            << err.str();
        TFindings findings;
        const TList part = CheckedListFromRecords(WholeFile(file.c_str()), findings);
        ASSERT_FALSE(part.empty());
        for (const TListRow& row : part)
            EXPECT_EQ(RowName(row, EKind::Canton), canton) << row.Fields[0];
        for (std::string& record : Records(WholeFile(file.c_str())))
            pieces.push_back(std::move(record));
    }
    std::vector<std::string> whole = Records(WholeFile(TAVR2_DATAFILE));
    EXPECT_EQ(pieces.size(), whole.size());
    std::sort(pieces.begin(), pieces.end());
    std::sort(whole.begin(), whole.end());
    EXPECT_TRUE(pieces == whole) << "every locality is in exactly one canton's list";
}

}  // namespace
