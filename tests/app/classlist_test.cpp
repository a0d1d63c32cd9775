// A class list: tavr2-data packs a part of the bundled list; a whole run on it asks exactly those localities.
#include "windowtest.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>
#include <set>

using testsupport::TWindowTest;

namespace {

using TLocality = std::pair<std::string, std::string>;  // the Luxembourgish name and the commune

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";  // the C runtime's standard output is a text stream there
#else
constexpr const char* kLineEnd = "\n";
#endif

struct TClassCase {
    const char* Name;
    QStringList Filter;            // the options given to pack
    int Mode;                      // 3 asks the commune, 4 the canton
    std::set<std::string> Values;  // the communes or cantons that the filter keeps
};

void PrintTo(const TClassCase& c, std::ostream* out) { *out << c.Name; }

const TText& Asked(const TLocal& local, int mode) { return mode == 3 ? local.Township : local.Canton; }

// The localities of the bundled list whose commune (mode 3) or canton (mode 4) is one of the values.
std::set<TLocality> ExpectedLocalities(const TClassCase& c)
{
    const std::string bundled = testsupport::ReadFile(TAVR2_BUNDLED_DATA);
    std::set<TLocality> expected;
    for (std::size_t at = 0; at + kLocalRecordBytes <= bundled.size(); at += kLocalRecordBytes) {
        TLocal local;
        std::memcpy(&local, bundled.data() + at, kLocalRecordBytes);
        if (c.Values.count(TrimmedField(Asked(local, c.Mode))) != 0)
            expected.emplace(TrimmedField(local.NameLux), TrimmedField(local.Township));
    }
    return expected;
}

class ClassList : public TWindowTest, public testing::WithParamInterface<TClassCase> {};

TEST_P(ClassList, AWholeRunAsksEveryLocalityOfTheClassListAndNoOther)
{
    const TClassCase& c = GetParam();
    const std::set<TLocality> expected = ExpectedLocalities(c);
    ASSERT_FALSE(expected.empty());

    QTemporaryDir folder;
    const QString out = folder.filePath("tavr2.dat");
    QProcess tool;
    tool.start(TAVR2_DATA_TOOL, QStringList{"pack"} + c.Filter + QStringList{out});
    ASSERT_TRUE(tool.waitForFinished());
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(),
              out.toStdString() + ": " + std::to_string(expected.size()) + " localities written" + kLineEnd);

    StartOnBytes(testsupport::ReadFile(out.toStdString()));
    ChooseMode(c.Mode);
    std::set<TLocality> asked;
    ClickQuestion();
    while (W().btQuestion->text() == QString::fromUtf8("Äntwert")) {
        const TLocal& local = W().Locals()[static_cast<std::size_t>(W().Local())];
        EXPECT_TRUE(asked.emplace(TrimmedField(local.NameLux), TrimmedField(local.Township)).second)
            << "asked twice: " << TrimmedField(local.NameLux);
        Type(W().edLocal1, QString::fromStdString(TrimmedField(Asked(local, c.Mode))));
        ClickQuestion();
        ClickQuestion();
    }
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(W().Correct(), static_cast<int>(expected.size()));
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    EXPECT_EQ(m_boxes->Seen()[0].Text, QStringLiteral("All Uertschafte gefrot. Enn vum Quiz."));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ClassList,
    testing::Values(TClassCase{"OneCanton", {"--canton", "Veianen"}, 4, {"Veianen"}},
                    TClassCase{"TwoCommunes", {"--commune", "Miersch", "--commune=Wolz"}, 3, {"Miersch", "Wolz"}}),
    [](const testing::TestParamInfo<TClassCase>& info) { return std::string(info.param.Name); });

}  // namespace
