// The accent buttons: which field they write into, capital or small letter, and when they do nothing.
#include "windowtest.h"

#include "toolkit/qt/errorbox.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::TWindowTest;

namespace {

class AccentButtons : public TWindowTest {
protected:
    void SetUp() override { Start(testsupport::SampleRows()); }
    void Accent(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

struct TLetterCase {
    const char* Button;
    const char* Capital;
    const char* Small;
};

TEST_F(AccentButtons, EmptyFieldGetsTheCapitalThenTheSmallLetter)
{
    const TLetterCase cases[] = {
        {"btEAigu", "É", "é"}, {"btETrema", "Ë", "ë"}, {"btAE", "Ä", "ä"}, {"btOE", "Ö", "ö"}, {"btUE", "Ü", "ü"}};
    ClickQuestion();
    for (const TLetterCase& c : cases) {
        SCOPED_TRACE(c.Button);
        auto* button = W().findChild<QPushButton*>(QString::fromLatin1(c.Button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        W().edLocal1->clear();
        Accent(button);
        Accent(button);
        EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8(c.Capital) + QString::fromUtf8(c.Small));
        EXPECT_EQ(Focused(), W().edLocal1);
    }
}

TEST_F(AccentButtons, LetterGoesToTheEndWhateverIsSelected)
{
    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("Bsch"));
    W().edLocal1->setCursorPosition(1);
    Accent(W().btOE);
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8("Bschö"));
    W().edLocal1->selectAll();
    Accent(W().btETrema);
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8("Bschöë"));
    QTest::keyClicks(W().edLocal1, QStringLiteral("n"));
    EXPECT_TRUE(W().edLocal1->text().startsWith(QString::fromUtf8("Bschöë"))) << "typing goes on in the field";

    W().edLocal1->selectAll();
    QTest::keyClick(W().edLocal1, Qt::Key_Delete);
    Accent(W().btEAigu);
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8("É")) << "an emptied field gets the capital again";

    W().edLocal1->setText(QStringLiteral(" "));
    Accent(W().btAE);
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8(" ä")) << "a blank is not empty";
}

// Qt's line edits cut their text at this length by default.
constexpr int kQtDefaultLimit = 32'767;

TEST_F(AccentButtons, AddTheirLetterToATextOfAnyLength)
{
    enum class EHow { Set, Paste, TypeTheLastTwo };
    struct TLongCase {
        const char* Field;
        int Length;
        EHow How;
    };
    const TLongCase cases[] = {
        {"edLocal1", kQtDefaultLimit, EHow::Set},
        {"edLocal1", kQtDefaultLimit + 1, EHow::TypeTheLastTwo},
        {"edLocal2", 2 * kQtDefaultLimit + 5, EHow::Paste},
        {"edLocal2", kQtDefaultLimit, EHow::TypeTheLastTwo},
    };
    ChooseMode(2);
    ClickQuestion();
    for (const TLongCase& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(c.Length));
        auto* field = W().findChild<QLineEdit*>(QString::fromLatin1(c.Field));
        ASSERT_NE(field, nullptr);
        const QString text(c.Length, QLatin1Char('x'));
        field->clear();
        QTest::mouseClick(field, Qt::LeftButton);
        switch (c.How) {
        case EHow::Set:
            field->setText(text);
            break;
        case EHow::Paste:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case EHow::TypeTheLastTwo:
            field->setText(text.left(c.Length - 2));
            QTest::keyClicks(field, QStringLiteral("xx"));
            break;
        }
        ASSERT_EQ(field->text().size(), c.Length) << "the field cut the text";
        Accent(W().btAE);
        EXPECT_EQ(field->text().size(), c.Length + 1);
        EXPECT_TRUE(field->text().endsWith(QString::fromUtf8("xä")));
    }
}

TEST_F(AccentButtons, ModeTwoFollowsTheFieldLastEntered)
{
    ChooseMode(2);
    ClickQuestion();
    QTest::mouseClick(W().edLocal2, Qt::LeftButton);
    EXPECT_EQ(W().Edit(), "local2");
    Accent(W().btUE);
    EXPECT_EQ(W().edLocal2->text(), QString::fromUtf8("Ü"));
    EXPECT_TRUE(W().edLocal1->text().isEmpty());
    QTest::mouseClick(W().edLocal1, Qt::LeftButton);
    EXPECT_EQ(W().Edit(), "local1");
    Accent(W().btUE);
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8("Ü"));
    EXPECT_EQ(W().edLocal2->text(), QString::fromUtf8("Ü"));
}

TEST_F(AccentButtons, DoNothingBeforeStartAndAfterJudging)
{
    QTest::mouseClick(W().edLocal1, Qt::LeftButton);
    EXPECT_TRUE(W().Edit().empty()) << "entering a field before Start does not arm the buttons";
    W().btQuestion->setFocus();
    Accent(W().btAE);
    EXPECT_TRUE(W().edLocal1->text().isEmpty());
    EXPECT_EQ(Focused(), W().btQuestion);

    ClickQuestion();
    Type(W().edLocal1, QStringLiteral("x"));
    ClickQuestion();
    QTest::mouseClick(W().edLocal1, Qt::LeftButton);
    EXPECT_TRUE(W().Edit().empty()) << "entering a field after judging does not re-arm them";
    W().btQuestion->setFocus();
    Accent(W().btAE);
    EXPECT_EQ(W().edLocal1->text(), QStringLiteral("x"));
    EXPECT_EQ(Focused(), W().btQuestion);
}

TEST_F(AccentButtons, AClickIntoAQuestionFieldLeavesTheTargetAlone)
{
    ChooseMode(1);
    ClickQuestion();
    for (QLineEdit* question : {W().edLocal0, W().edLocal0b}) {
        SCOPED_TRACE(question->objectName().toStdString());
        const QString before = question->text();
        QTest::mouseClick(question, Qt::LeftButton);
        ASSERT_EQ(Focused(), question);
        EXPECT_EQ(W().Edit(), "local1");
        Accent(W().btEAigu);
        EXPECT_EQ(Focused(), W().edLocal1);
        EXPECT_EQ(question->text(), before);
    }
    EXPECT_EQ(W().edLocal1->text(), QString::fromUtf8("Éé"));
}

TEST_F(AccentButtons, DoNothingWhileARegionIsPicked)
{
    ChooseMode(5);
    ClickQuestion();
    ASSERT_EQ(W().Edit(), "local1");
    const int errorBoxes = toolkit::ErrorBoxesShown();
    m_boxes->Clear();
    for (QPushButton* button : {W().btEAigu, W().btETrema, W().btAE, W().btOE, W().btUE})
        Accent(button);
    EXPECT_TRUE(W().edLocal1->text().isEmpty());
    EXPECT_EQ(Focused(), W().cobLocal1);
    EXPECT_EQ(toolkit::ErrorBoxesShown(), errorBoxes);
    EXPECT_TRUE(m_boxes->Seen().empty());
}

}  // namespace
