// Judging in the window: the verdict, the four score cells, and what the step leaves alone.
#include "windowtest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::TRow;
using testsupport::TWindowTest;

namespace {

class Evaluation : public TWindowTest {
protected:
    const TLocal& Asked() { return W().Locals()[static_cast<std::size_t>(W().Local())]; }

    // Types the right (or a wrong) commune for the locality on show and judges it.
    void AnswerTownship(bool right)
    {
        const std::string township = TrimmedField(Asked().Township);
        Type(W().edLocal1, QString::fromStdString(right ? township : township + "x"));
        ClickQuestion();
    }

    std::vector<QString> Cells()
    {
        std::vector<QString> cells;
        for (int row = 0; row < 4; ++row)
            cells.push_back(W().ScoreCell(row));
        return cells;
    }
};

TEST_F(Evaluation, ARunKeepsTheScoreAfterEveryAnswer)
{
    std::vector<TRow> rows = testsupport::SampleRows();
    rows.push_back({"Stengefort", "Steinfort", "Steinfort", "Stengefort", "Capellen", 'S'});
    Start(rows);
    const bool answers[] = {true, false, true, true, false, true, true};
    int right = 0;
    std::vector<QString> afterLastAnswer(4);
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(i);
        ClickQuestion();
        EXPECT_EQ(Cells(), afterLastAnswer) << "drawing a question leaves the cells alone";
        AnswerTownship(answers[i]);
        right += answers[i] ? 1 : 0;
        EXPECT_EQ(W().Correct(), right);
        EXPECT_EQ(W().ScoreCell(0), QStringLiteral("    %1").arg(i + 1));
        EXPECT_EQ(W().ScoreCell(1), QStringLiteral("    %1").arg(right));
        EXPECT_EQ(W().ScoreCell(2), QStringLiteral("    %1").arg(int(i) + 1 - right));
        EXPECT_EQ(W().btQuestion->text(), QStringLiteral("Fro"));
        EXPECT_TRUE(W().Edit().empty());
        afterLastAnswer = Cells();
    }
    EXPECT_EQ(Cells(), (std::vector<QString>{QStringLiteral("    7"), QStringLiteral("    5"), QStringLiteral("    2"),
                                             QStringLiteral("  71%")}));
    ChooseMode(3);
    ClickQuestion();
    EXPECT_EQ(Cells(), std::vector<QString>(4)) << "Start does not rewrite the emptied cells";
}

TEST_F(Evaluation, TheVerdictShowsTheTrimmedRightAnswer)
{
    Start({{"Clierf", "Clervaux ", "\tClerf", " Clierf\r", "Clierf ", 'N'}});
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral(" Clierf"));
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Falsch! Richteg ass: Clierf"));
    EXPECT_EQ(W().ScoreCell(3), QStringLiteral("   0%"));

    ChooseMode(2);
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("Clerf"));
    Type(W().edLocal2, QStringLiteral("clervaux"));
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Falsch! Richteg ass: Clerf, Clervaux"));

    ChooseMode(4);
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("Clierf"));
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Dat ass richteg!"));
    EXPECT_EQ(W().ScoreCell(3), QStringLiteral(" 100%"));
}

TEST_F(Evaluation, ModeFiveJudgesThePick)
{
    Start({{"Clierf", "Clervaux", "Clerf", "Clierf", "Clierf", 'N'}});
    ChooseMode(5);
    ClickQuestion();
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Falsch! Richteg ass: Norden")) << "nothing picked";
    ClickQuestion();  // the end of the run
    ChooseMode(5);
    ClickQuestion();
    W().cobLocal1->setCurrentIndex(0);
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Dat ass richteg!"));
    EXPECT_EQ(W().cobLocal1->currentIndex(), 0) << "the pick stays";
}

TEST_F(Evaluation, AnUnknownRegionLetterIsRightOnlyWithNothingPicked)
{
    Start({{"A", "B", "C", "D", "E", 'x'}, {"F", "G", "H", "I", "J", '?'}});
    ChooseMode(5);
    ClickQuestion();
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Dat ass richteg!"));
    ClickQuestion();
    W().cobLocal1->setCurrentIndex(3);
    ClickQuestion();
    EXPECT_EQ(W().edEval->text(), QStringLiteral("Falsch! Richteg ass: "));
}

TEST_F(Evaluation, JudgingMovesNoFocusAndClearsNothing)
{
    Start(testsupport::SampleRows());
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("Gemeng?"));
    ASSERT_EQ(Focused(), W().edLocal1);
    W().btQuestion->click();  // a click that does not take the focus, as from the keyboard
    EXPECT_EQ(Focused(), W().edLocal1);
    EXPECT_EQ(W().edLocal1->text(), QStringLiteral("Gemeng?"));
    EXPECT_FALSE(W().edLocal1->isReadOnly());
    EXPECT_TRUE(W().edLocal1->isEnabled());
    const int questions = W().Questions();
    const int correct = W().Correct();
    W().btQuestion->click();  // right after judging: the next question, not a second verdict
    EXPECT_EQ(W().Questions(), questions + 1);
    EXPECT_EQ(W().Correct(), correct);
    EXPECT_EQ(W().btQuestion->text(), QString::fromUtf8("Äntwert"));
}

}  // namespace
