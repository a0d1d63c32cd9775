// The question cycle: Start, the draw without repeats, Fro, the end of a run, and the load's outcomes.
#include "windowtest.h"

#include "childscenario.h"

#include "app/texts.h"
#include "toolkit/qt/errorbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <set>
#include <string>
#include <string_view>

using testsupport::TBoxAnswerer;
using testsupport::TRow;
using testsupport::TWindowTest;

namespace {

const QString kRunEndedCaption = QStringLiteral("Uertschafte Quiz");
const QString kRunEndedText = QStringLiteral("All Uertschafte gefrot. Enn vum Quiz.");

class QuestionCycle : public TWindowTest {
protected:
    // Plays a whole run in the current mode, answering nothing, and returns the
    // localities asked in order.
    std::vector<int> PlayRun()
    {
        std::vector<int> asked;
        ClickQuestion();
        while (W().btQuestion->text() == QString::fromUtf8("Äntwert")) {
            asked.push_back(W().Local());
            EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro%1").arg(asked.size()));
            ClickQuestion();  // judged
            ClickQuestion();  // the next question, or the end of the run
        }
        return asked;
    }
};

TEST_F(QuestionCycle, ARunAsksEveryLocalityOnceThenEnds)
{
    const std::vector<TRow> rows = testsupport::SampleRows();
    Start(rows);
    for (int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        ChooseMode(mode);
        m_boxes->Clear();
        const std::vector<int> asked = PlayRun();
        ASSERT_EQ(asked.size(), rows.size());
        EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), rows.size());
        ASSERT_EQ(m_boxes->Seen().size(), 1u);
        EXPECT_EQ(m_boxes->Seen()[0].Caption, kRunEndedCaption);
        EXPECT_EQ(m_boxes->Seen()[0].Text, kRunEndedText);
        EXPECT_EQ(m_boxes->Seen()[0].Icon, QMessageBox::Information);
        EXPECT_EQ(m_boxes->Seen()[0].Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
        EXPECT_EQ(W().btQuestion->text(), QStringLiteral("Start"));
        EXPECT_FALSE(W().btQuestion->isEnabled());
        EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro%1").arg(rows.size()));
        EXPECT_FALSE(W().edLocal0->text().isEmpty()) << "the last question stays on show";
        EXPECT_FALSE(W().edEval->text().isEmpty()) << "the last verdict stays on show";
    }
}

TEST_F(QuestionCycle, AQuestionShowsItsLocalityAndWaitsInTheAnswerField)
{
    Start({{" Äischen\t", " Eischen ", "Eischen\xC2\xA0", "Habscht", "Capellen", 'S'}});
    ClickQuestion();
    EXPECT_EQ(W().edLocal0->text(), QString::fromUtf8("Äischen"));
    EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro1"));
    EXPECT_EQ(Focused(), W().edLocal1);
    EXPECT_EQ(W().Edit(), "local1");
    EXPECT_EQ(W().btQuestion->text(), QString::fromUtf8("Äntwert"));
    EXPECT_EQ(W().Questions(), 1);
    EXPECT_EQ(W().LocalsDone(), TLocalsDone{true});

    ChooseMode(1);
    ClickQuestion();
    EXPECT_EQ(W().edLocal0->text(), QStringLiteral("Eischen"));
    EXPECT_EQ(W().edLocal0b->text(), QStringLiteral("Eischen"));

    ChooseMode(5);
    ClickQuestion();
    EXPECT_EQ(Focused(), W().cobLocal1);
    EXPECT_EQ(W().Edit(), "local1");
}

TEST_F(QuestionCycle, ANewQuestionClearsTheAnswersButNotThePick)
{
    Start(testsupport::SampleRows());
    ChooseMode(5);
    ClickQuestion();
    W().cobLocal1->setCurrentIndex(1);
    ClickQuestion();
    ClickQuestion();
    EXPECT_EQ(W().cobLocal1->currentIndex(), 1);
    EXPECT_TRUE(W().edEval->text().isEmpty());

    ChooseMode(2);
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("a"));
    Type(W().edLocal2, QStringLiteral("b"));
    ClickQuestion();
    ClickQuestion();
    EXPECT_TRUE(W().edLocal1->text().isEmpty());
    EXPECT_TRUE(W().edLocal2->text().isEmpty());
}

TEST_F(QuestionCycle, FroGoesOnAndStartBeginsAnew)
{
    Start(testsupport::SampleRows());
    ClickQuestion();
    ClickQuestion();
    ClickQuestion();
    EXPECT_EQ(W().Questions(), 2);
    ChooseMode(3);
    EXPECT_EQ(W().Questions(), 2) << "choosing a mode resets nothing until Start";
    ClickQuestion();
    EXPECT_EQ(W().Questions(), 1);
    EXPECT_EQ(W().Correct(), 0);
    EXPECT_EQ(std::count(W().LocalsDone().begin(), W().LocalsDone().end(), true), 1);
}

TEST_F(QuestionCycle, OneLocalityIsOneQuestion)
{
    Start({testsupport::SampleRows()[1]});
    ClickQuestion();
    EXPECT_EQ(W().edLocal0->text(), QStringLiteral("Clierf"));
    ClickQuestion();
    m_boxes->Clear();
    ClickQuestion();
    EXPECT_EQ(m_boxes->Seen().size(), 1u);
    EXPECT_FALSE(W().btQuestion->isEnabled());
}

TEST_F(QuestionCycle, AnEmptyFileEndsTheRunAtOnce)
{
    StartOnBytes(std::string());
    EXPECT_TRUE(m_boxes->Seen().empty()) << "an empty file is no failure";
    EXPECT_EQ(W().Quiz(), 3);
    EXPECT_TRUE(W().Locals().empty());
    ClickQuestion();
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    EXPECT_EQ(m_boxes->Seen()[0].Text, kRunEndedText);
    EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro"));
    EXPECT_EQ(W().btQuestion->text(), QStringLiteral("Start"));
    EXPECT_FALSE(W().btQuestion->isEnabled());
}

TEST_F(QuestionCycle, AMissingFileIsReportedAndOkOpensTheLoadedLayout)
{
    const int errorBoxesBefore = toolkit::ErrorBoxesShown();
    StartOnBytes(std::nullopt);
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    const testsupport::TBoxSeen& box = m_boxes->Seen()[0];
    EXPECT_EQ(toolkit::ErrorBoxesShown(), errorBoxesBefore + 1);
    EXPECT_EQ(box.Caption, QCoreApplication::applicationName());
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_EQ(box.Text, QStringLiteral("File not found.\n\nPress OK to ignore and risk data corruption.\n"
                                       "Press Abort to kill the program."));
    EXPECT_EQ(box.Buttons, (std::vector<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Abort}));
    EXPECT_EQ(box.Default, QMessageBox::Ok);
    EXPECT_EQ(box.Escape, QMessageBox::Ok);

    EXPECT_EQ(W().Quiz(), 0);
    EXPECT_TRUE(W().Edit().empty());
    EXPECT_TRUE(W().Locals().empty());
    EXPECT_TRUE(W().LocalsDone().empty());
    EXPECT_EQ(W().stTitle->text(), QStringLiteral("Uertschafte Quiz: Numm vun der Gemeng."));
    EXPECT_EQ(W().laQuestion->text(), QStringLiteral("Fro:"));
    EXPECT_EQ(W().laLocal1->text(), QStringLiteral("Gemeng"));
    for (QWidget* control : std::initializer_list<QWidget*>{W().edLocal0b, W().laLocal2, W().edLocal2, W().edLocal1,
                                                            W().cobLocal1})
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    EXPECT_EQ(W().btQuestion->text(), QStringLiteral("Start"));
    EXPECT_TRUE(W().btQuestion->isEnabled());

    m_boxes->Clear();
    ClickQuestion();
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    EXPECT_EQ(m_boxes->Seen()[0].Text, kRunEndedText);

    ChooseMode(4);
    EXPECT_EQ(W().Quiz(), 4);
    EXPECT_FALSE(W().cobLocal1->isVisible());
    EXPECT_TRUE(W().btQuestion->isEnabled());
}

TEST_F(QuestionCycle, EscapeAndTheCloseButtonAnswerTheErrorBoxLikeOk)
{
    for (const auto how : {TBoxAnswerer::TAnswer::Escape, TBoxAnswerer::TAnswer::Close}) {
        testsupport::TTempWorkDir empty;
        TBoxAnswerer answerer(QMessageBox::Ok, how);
        const std::unique_ptr<TfTavr2> window = CreateMainWindow();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(window->Quiz(), 0) << "the program went on after the box";
    }
}

// Started in a folder without data: the test answers the error box with Abort.
const bool kAbortRegistered = testsupport::RegisterChild("abort-on-missing-file", [] {
    TBoxAnswerer answerer(QMessageBox::Abort);
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    window->show();
    std::puts("window shown");
    return 3;
});

TEST(StartUp, AbortOnAMissingFileEndsTheProgramWithNoWindow)
{
    ASSERT_TRUE(kAbortRegistered);
    testsupport::TTempWorkDir empty;
    const testsupport::TChildResult result = testsupport::StartChild("abort-on-missing-file", empty.Path().string());
    EXPECT_FALSE(result.Crashed);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output.find("window shown"), std::string::npos) << result.Output;
}

TEST(StartUp, AFileBesideTheProgramIsNotLookedFor)
{
    testsupport::TTempWorkDir elsewhere;
    const std::filesystem::path beside = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "tavr2.dat";
    ASSERT_FALSE(std::filesystem::exists(beside));
    testsupport::WriteFile(beside, testsupport::RecordBytes(testsupport::SampleRows()));
    TBoxAnswerer answerer;
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    std::filesystem::remove(beside);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(answerer.Seen()[0].Text.startsWith(QStringLiteral("File not found.")));
}

class MenuCommands : public TWindowTest {
protected:
    void SetUp() override { Start(testsupport::SampleRows()); }
};

struct TMonthName {
    const char* Number;
    const char* Abbreviation;  // as a changelog's date writes it
    const char* Name;
};

constexpr TMonthName kMonthNames[] = {
    {"01", "Jan", "Januar"},  {"02", "Feb", "Februar"},   {"03", "Mar", "Mäerz"},   {"04", "Apr", "Abrëll"},
    {"05", "May", "Mee"},     {"06", "Jun", "Juni"},      {"07", "Jul", "Juli"},    {"08", "Aug", "August"},
    {"09", "Sep", "September"}, {"10", "Oct", "Oktober"}, {"11", "Nov", "November"}, {"12", "Dec", "Dezember"},
};

// The About box's version line as the changelog's top entry, read by dpkg, gives it.
std::string ChangelogVersionLine()
{
    for (const TMonthName& month : kMonthNames)
        if (std::string_view(month.Abbreviation) == TAVR2_CHANGELOG_MONTH)
            return std::string("Versioun " TAVR2_CHANGELOG_VERSION ", ") + month.Name + " " TAVR2_CHANGELOG_YEAR;
    return "(the changelog's month \"" TAVR2_CHANGELOG_MONTH "\" is none of the twelve)";
}

TEST_F(MenuCommands, AboutShowsItsBoxAndChangesNothing)
{
    ChooseMode(2);
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("Halbtyped"));
    const QString question = W().edLocal0->text();
    m_boxes->Clear();
    W().mHelpAbout->trigger();
    ASSERT_EQ(m_boxes->Seen().size(), 1u);
    const testsupport::TBoxSeen& box = m_boxes->Seen()[0];
    EXPECT_EQ(box.Caption, QStringLiteral("Iwwer \"Tavrin2\""));
    EXPECT_EQ(box.Icon, QMessageBox::Information);
    EXPECT_EQ(box.Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(box.Text.startsWith(QString::fromUtf8("Lëtzebuerger Uertschafte Quiz.\nErrode vum lëtzebuerger oder "
                                                      "däitschen a franséische Numm, vun der Gemeng, dem Kanton oder "
                                                      "dem Landesdeel.\n\n")));
    EXPECT_TRUE(box.Text.endsWith(QString::fromStdString("\n\n" + ChangelogVersionLine()))) << box.Text.toStdString();
    EXPECT_EQ(W().edLocal0->text(), question);
    EXPECT_EQ(W().edLocal1->text(), QStringLiteral("Halbtyped"));
    EXPECT_EQ(W().btQuestion->text(), QString::fromUtf8("Äntwert"));
    EXPECT_EQ(W().Questions(), 1);
    EXPECT_EQ(W().Edit(), "local1");
}

TEST_F(MenuCommands, AboutTextKeepsItsLinesAndStatesTheChangelogsVersionAndMonth)
{
    EXPECT_EQ(texts::AboutText(), "Lëtzebuerger Uertschafte Quiz.\r\n"
                                  "Errode vum lëtzebuerger oder däitschen a franséische Numm, vun der Gemeng, dem "
                                  "Kanton oder dem Landesdeel.\r\n\r\n" +
                                      ChangelogVersionLine());
}

void PrintTo(const TMonthName& month, std::ostream* out) { *out << month.Abbreviation; }

class ReleaseMonth : public testing::TestWithParam<TMonthName> {};

TEST_P(ReleaseMonth, IsNamedInLuxembourgish)
{
    const TMonthName& month = GetParam();
    EXPECT_EQ(texts::MonthOf(std::string("2027-") + month.Number + "-15"), std::string(month.Name) + " 2027");
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, ReleaseMonth, testing::ValuesIn(kMonthNames),
                         [](const testing::TestParamInfo<TMonthName>& info) { return info.param.Abbreviation; });

TEST(ReleaseMonthOfNoDate, IsTheTextAsItIs)
{
    for (const char* text : {"2026-00-01", "2026-13-01", "2026-1-01", "Dezember 2026", ""})
        EXPECT_EQ(texts::MonthOf(text), text);
}

TEST_F(MenuCommands, ExitClosesTheWindowWithoutAQuestion)
{
    ClickQuestion();
    ASSERT_EQ(W().btQuestion->text(), QString::fromUtf8("Äntwert"));
    m_boxes->Clear();
    W().mQuizExit->trigger();
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(m_boxes->Seen().empty());
}

}  // namespace
