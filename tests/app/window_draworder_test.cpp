// The window's draws: seeded once from the tick count while it is created, in the standard generator's order.
#include "windowtest.h"

#include "toolkit/random.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using testsupport::TRow;
using testsupport::TWindowTest;

namespace {

// Enough localities that a run takes some hundreds of draws, more than one block of the
// generator's 624 outputs.
constexpr int kLocalities = 100;

std::uint32_t g_ticks = 0;
int g_tickReads = 0;

std::uint32_t CountedTicks()
{
    ++g_tickReads;
    return g_ticks;
}

std::string LocalityName(int index)
{
    constexpr int kWidth = 3;
    std::string number = std::to_string(index);
    return "Uertschaft " + std::string(kWidth - number.size(), '0') + number;
}

std::vector<TRow> NumberedRows()
{
    std::vector<TRow> rows;
    for (int i = 0; i < kLocalities; ++i)
        rows.push_back({LocalityName(i), "Localité", "Ortschaft", "Gemeng", "Kanton", 'N'});
    return rows;
}

// The names that a run over n localities shows, worked out from the rule of the draw with
// the standard engine: two successive outputs, the first the low half, bit 63 cleared, the
// remainder by n; drawn again while that locality has been asked.
std::vector<std::string> ReferenceRun(std::mt19937& generator, int n)
{
    constexpr std::uint64_t kTopBitCleared = 0x7FFF'FFFF'FFFF'FFFFu;
    std::vector<bool> asked(static_cast<std::size_t>(n), false);
    std::vector<std::string> shown;
    while (shown.size() < asked.size()) {
        const std::uint64_t low = generator();
        const std::uint64_t high = generator();
        const auto index = static_cast<std::size_t>((((high << 32) | low) & kTopBitCleared) % static_cast<std::uint64_t>(n));
        if (!asked[index]) {
            asked[index] = true;
            shown.push_back(LocalityName(static_cast<int>(index)));
        }
    }
    return shown;
}

// The window with a tick source that counts its reads; the program's own comes back after.
class DrawOrder : public TWindowTest {
protected:
    void SetUp() override { m_programs = toolkit::SetTickSource(CountedTicks); }
    void TearDown() override
    {
        TWindowTest::TearDown();
        toolkit::SetTickSource(m_programs);
    }

    void StartAt(std::uint32_t ticks, const std::vector<TRow>& rows)
    {
        g_ticks = ticks;
        g_tickReads = 0;
        Start(rows);
    }

    // Plays a whole run: Start, then the answer (left empty) and Fro for every question,
    // until the end-of-run box; returns the localities shown in order.
    std::vector<std::string> PlayRun()
    {
        std::vector<std::string> shown;
        ClickQuestion();
        while (W().btQuestion->text() == QString::fromUtf8("Äntwert")) {
            shown.push_back(W().edLocal0->text().toStdString());
            ClickQuestion();
            ClickQuestion();
        }
        return shown;
    }

    toolkit::TTickSource m_programs = nullptr;
};

TEST(DrawReference, IsTheStandardMt19937)
{
    // The C++ standard's value for the 10000th output of a default-seeded engine.
    std::mt19937 standard(5489u);
    standard.discard(9999);
    EXPECT_EQ(standard(), 4123659995u);
}

class DrawOrderAtTicks : public DrawOrder, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(DrawOrderAtTicks, RunsShowTheStandardGeneratorsOrder)
{
    StartAt(GetParam(), NumberedRows());
    std::mt19937 reference(GetParam());
    EXPECT_EQ(PlayRun(), ReferenceRun(reference, kLocalities));
    // The next run goes on with the same generator: nothing seeds it again.
    ChooseMode(4);
    EXPECT_EQ(PlayRun(), ReferenceRun(reference, kLocalities));
    EXPECT_EQ(g_tickReads, 1);
}

INSTANTIATE_TEST_SUITE_P(Ticks, DrawOrderAtTicks, testing::Values(5489u, 0u, 0xFFFFFFFFu, 3600000u));

TEST_F(DrawOrder, CreatingTheWindowReadsTheTicksOnceAndNothingElseDoes)
{
    StartAt(77, testsupport::SampleRows());
    EXPECT_EQ(g_tickReads, 1);

    for (int mode = 1; mode <= 5; ++mode) {
        ChooseMode(mode);
        ClickQuestion();
        if (mode != 5)
            Type(W().edLocal1, QStringLiteral("x"));
        QTest::mouseClick(W().btETrema, Qt::LeftButton);
        ClickQuestion();
        ClickQuestion();
    }
    W().mHelpAbout->trigger();
    ChooseMode(3);
    while (W().btQuestion->isEnabled())
        ClickQuestion();
    ChooseMode(3);
    ClickQuestion();
    EXPECT_EQ(m_boxes->Seen().size(), 2u) << "the About box and the end of the run";
    EXPECT_EQ(g_tickReads, 1);
}

TEST_F(DrawOrder, AFailedLoadHasSeededAlready)
{
    g_ticks = 77;
    g_tickReads = 0;
    StartOnBytes(std::nullopt);
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    EXPECT_EQ(g_tickReads, 1);
}

}  // namespace
