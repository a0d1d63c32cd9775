// Choosing a quiz mode sets the window up for it, whatever state the cycle is in.
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::TWindowTest;

namespace {

struct TModeCase {
    int Mode;
    const char* Title;
    const char* Local1;
    bool Local0b, Local2, Local1Edit, Pick;
};

class ModeSetUp : public TWindowTest, public ::testing::WithParamInterface<TModeCase> {
protected:
    void SetUp() override { Start(testsupport::SampleRows()); }

    void ExpectSetUpFor(const TModeCase& c)
    {
        EXPECT_EQ(W().Quiz(), c.Mode);
        EXPECT_EQ(W().stTitle->text(), QString::fromUtf8(c.Title));
        EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro"));
        EXPECT_EQ(W().laLocal1->text(), QString::fromUtf8(c.Local1));
        EXPECT_EQ(W().laLocal2->text(), QString::fromUtf8("Franséische Numm"));
        EXPECT_EQ(W().edLocal0b->isVisible(), c.Local0b);
        EXPECT_EQ(W().laLocal2->isVisible(), c.Local2);
        EXPECT_EQ(W().edLocal2->isVisible(), c.Local2);
        EXPECT_EQ(W().edLocal1->isVisible(), c.Local1Edit);
        EXPECT_EQ(W().cobLocal1->isVisible(), c.Pick);
        EXPECT_TRUE(W().edLocal0->isVisible());
        for (QLineEdit* field : {W().edLocal0, W().edLocal0b, W().edLocal1, W().edLocal2, W().edEval})
            EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(W().ScoreCell(row).isEmpty()) << row;
        EXPECT_TRUE(W().Edit().empty());
        EXPECT_EQ(W().btQuestion->text(), QStringLiteral("Start"));
        EXPECT_TRUE(W().btQuestion->isEnabled());
    }
};

TEST_P(ModeSetUp, FromTheStartOfTheProgram)
{
    ChooseMode(GetParam().Mode);
    ExpectSetUpFor(GetParam());
}

TEST_P(ModeSetUp, InTheMiddleOfARunWithAnAnswerAwaitedOrJudged)
{
    ChooseMode(GetParam().Mode == 2 ? 5 : 2);
    ClickQuestion();
    W().edLocal1->setText(QStringLiteral("typed"));
    W().edLocal2->setText(QStringLiteral("typed"));
    W().cobLocal1->setCurrentIndex(2);
    ClickQuestion();  // judged: the score cells and the verdict are written
    ClickQuestion();  // the next question is awaited
    const int questions = W().Questions();
    ChooseMode(GetParam().Mode);
    ExpectSetUpFor(GetParam());
    // Only mode 5 clears the pick.
    EXPECT_EQ(W().cobLocal1->currentIndex(), GetParam().Pick ? -1 : 2);
    EXPECT_EQ(W().Questions(), questions) << "the counters wait for the next Start";
}

TEST_P(ModeSetUp, AfterTheEndOfARunTheButtonIsEnabledAgain)
{
    Start({testsupport::SampleRows()[0]});
    ChooseMode(GetParam().Mode);
    ClickQuestion();
    ClickQuestion();
    ClickQuestion();  // the end-of-run box, answered OK
    ASSERT_FALSE(W().btQuestion->isEnabled());
    ChooseMode(GetParam().Mode);
    ExpectSetUpFor(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSetUp,
    ::testing::Values(TModeCase{1, "Uertschafte Quiz: Lëtzebuerger Numm.", "Lëtzebuerger Numm", true, false, true, false},
                      TModeCase{2, "Uertschafte Quiz: Däitsche/franséische Numm.", "Däitsche Numm", false, true, true,
                                false},
                      TModeCase{3, "Uertschafte Quiz: Numm vun der Gemeng.", "Gemeng", false, false, true, false},
                      TModeCase{4, "Uertschafte Quiz: Numm vum Kanton.", "Kanton", false, false, true, false},
                      TModeCase{5, "Uertschafte Quiz: Landesdeel (Wahlbezierk).", "Landesdeel", false, false, false,
                                true}),
    [](const ::testing::TestParamInfo<TModeCase>& info) { return "mode" + std::to_string(info.param.Mode); });

}  // namespace
