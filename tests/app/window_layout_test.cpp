// The window as it opens: geometry, frame, fonts, colours, controls, menu, tab order and focus.
#include "windowtest.h"

#include "app/texts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTest>

using testsupport::TWindowTest;

namespace {

class WindowLayout : public TWindowTest {
protected:
    void SetUp() override { Start(testsupport::SampleRows()); }
};

struct TControlCase {
    const char* Name;
    QRect Geometry;
    const char* Text;
};

QString TextOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

}  // namespace

TEST_F(WindowLayout, OpensAtItsStoredPlaceAndSize)
{
    EXPECT_EQ(W().windowTitle(), QString::fromUtf8("Lëtzebuerger Uertschaften"));
    EXPECT_EQ(W().frameGeometry().topLeft(), QPoint(139, 215));
    EXPECT_EQ(W().size(), QSize(644, 382));
    const Qt::WindowFlags flags = W().windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(W().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(W().font().pixelSize(), 17);
}

TEST_F(WindowLayout, ControlsStandWhereTheLayoutPutsThem)
{
    const TControlCase cases[] = {
        {"stTitle", {43, 16, 558, 29}, "Uertschafte Quiz: Numm vun der Gemeng."},
        {"edLocal0", {10, 128, 204, 31}, ""},
        {"edLocal1", {10, 208, 204, 31}, ""},
        {"edLocal0b", {240, 128, 204, 31}, ""},
        {"edLocal2", {240, 208, 204, 31}, ""},
        {"sgEval", {488, 96, 148, 124}, ""},
        {"edEval", {10, 264, 434, 31}, ""},
        {"btEAigu", {10, 320, 40, 31}, "é"},
        {"btETrema", {108, 320, 40, 31}, "ë"},
        {"btAE", {206, 320, 40, 31}, "ä"},
        {"btOE", {304, 320, 40, 31}, "ö"},
        {"btUE", {404, 320, 40, 31}, "ü"},
        {"btQuestion", {542, 320, 94, 31}, "Start"},
        {"cobLocal1", {10, 208, 204, 31}, ""},
    };
    for (const TControlCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* widget = W().findChild<QWidget*>(QString::fromLatin1(c.Name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.Geometry);
        EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.Text));
        EXPECT_TRUE(widget->isEnabled());
    }
}

TEST_F(WindowLayout, LabelsSitTopLeftWithTheirTexts)
{
    const TControlCase cases[] = {
        {"laQuestion", {10, 56, 0, 23}, "Fro"},  // mode 3 is set up: the colon is gone
        {"Label2", {10, 96, 0, 23}, "Uertschaft"},
        {"laLocal1", {10, 176, 0, 23}, "Gemeng"},
        {"laLocal2", {240, 176, 0, 23}, "Franséische Numm"},
        {"Label3", {488, 56, 0, 23}, "Bewertung:"},
    };
    for (const TControlCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* label = W().findChild<QLabel*>(QString::fromLatin1(c.Name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), c.Geometry.topLeft());
        EXPECT_EQ(label->height(), c.Geometry.height());
        EXPECT_EQ(label->text(), QString::fromUtf8(c.Text));
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the label cuts its text";
    }
    EXPECT_TRUE(W().laQuestion->font().underline());
    EXPECT_TRUE(W().Label3->font().underline());
    EXPECT_EQ(W().stTitle->font().pixelSize(), 18);
    EXPECT_TRUE(W().stTitle->font().bold());
    EXPECT_TRUE(W().stTitle->alignment().testFlag(Qt::AlignHCenter));
}

TEST_F(WindowLayout, QuestionAndVerdictFieldsAreCreamAndReadOnly)
{
    const QColor cream(255, 251, 240);
    for (QLineEdit* field : {W().edLocal0, W().edLocal0b, W().edEval}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->palette().color(QPalette::Base), cream);
    }
    for (QLineEdit* field : {W().edLocal1, W().edLocal2}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_NE(field->palette().color(QPalette::Base), cream);
    }
}

TEST_F(WindowLayout, EditFieldsHoldTextsOfAnyLength)
{
    // Longer than the 32,767 characters at which a line edit cuts its text by default.
    const QString text(100'000, QLatin1Char('x'));
    const QList<QLineEdit*> fields = W().findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 5);
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->objectName().startsWith(QStringLiteral("ed")));
        field->setText(text);
        EXPECT_EQ(field->text().size(), text.size());
    }
}

TEST_F(WindowLayout, ScoreGridHasItsTitlesAndAFixedPitchFace)
{
    QTableWidget* grid = W().sgEval;
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->columnWidth(0), 80);
    EXPECT_EQ(grid->columnWidth(1), 64);
    const char* titles[] = {"Froen", "Richteg", "Falsch", "Succès"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid->rowHeight(row), 30);
        EXPECT_EQ(grid->item(row, 0)->text(), QString::fromUtf8(titles[row]));
        EXPECT_EQ(grid->item(row, 0)->background().color(), grid->palette().color(QPalette::Button));
        EXPECT_TRUE(W().ScoreCell(row).isEmpty());
        EXPECT_FALSE(grid->item(row, 1)->flags().testFlag(Qt::ItemIsEditable));
    }
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_TRUE(QFontInfo(grid->font()).fixedPitch());
    EXPECT_EQ(grid->font().pixelSize(), 17);
}

TEST_F(WindowLayout, PickListOffersTheFourRegions)
{
    QComboBox* pick = W().cobLocal1;
    EXPECT_FALSE(pick->isEditable());
    ASSERT_EQ(pick->count(), 4);
    const char* regions[] = {"Norden", "Osten", "Süden", "Zentrum"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pick->itemText(i), QString::fromUtf8(regions[i]));
    EXPECT_EQ(pick->currentIndex(), -1);
    EXPECT_EQ(pick->maxVisibleItems(), 8);
}

// The window built anew under each of Qt's styles; the style the tests started with comes back.
class PickListUnderEachStyle : public TWindowTest {
protected:
    void TearDown() override
    {
        TWindowTest::TearDown();
        QApplication::setStyle(m_styleBefore);
    }

    const QString m_styleBefore = QApplication::style()->name();
};

TEST_F(PickListUnderEachStyle, OpensWithItemsTwentyThreePixelsHigh)
{
    constexpr int kItemHeight = 23;
    const QStringList styles = QStyleFactory::keys();
    ASSERT_FALSE(styles.isEmpty());
    for (const QString& style : styles) {
        SCOPED_TRACE(style.toStdString());
        ASSERT_NE(QApplication::setStyle(style), nullptr);
        Start(testsupport::SampleRows());
        ChooseMode(5);
        QComboBox* pick = W().cobLocal1;
        pick->showPopup();
        QAbstractItemView* list = pick->view();
        ASSERT_TRUE(list->isVisible());
        for (int row = 0; row < pick->count(); ++row) {
            SCOPED_TRACE(row);
            const QRect item = list->visualRect(list->model()->index(row, 0));
            EXPECT_EQ(item.height(), kItemHeight);
            EXPECT_EQ(list->sizeHintForRow(row), kItemHeight);
            EXPECT_TRUE(item.top() >= 0 && item.bottom() < list->viewport()->height())
                << "the opened list cuts the item off";
        }
        pick->hidePopup();
        EXPECT_FALSE(list->isVisible());
    }
}

TEST_F(WindowLayout, MenuCarriesItsItemsInOrder)
{
    const QList<QAction*> bar = W().mMenu->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Quiz"));
    EXPECT_EQ(bar[1]->text(), QString::fromUtf8("Hëllef"));
    const char* quizItems[] = {"Lëtzebuerger Numm", "Däitsche/franséische Numm", "Numm vun der Gemeng",
                               "Numm vum Kanton", "Landesdeel (Wahlbezierk)", "Verloossen"};
    const char* quizNames[] = {"mQuizLocalLux", "mQuizLocalGerFra", "mQuizTownship",
                               "mQuizCanton",   "mQuizWard",        "mQuizExit"};
    const QList<QAction*> items = W().mQuiz->actions();
    ASSERT_EQ(items.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(quizNames[i]);
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(quizItems[i]));
        EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(quizNames[i]));
        EXPECT_TRUE(items[i]->shortcut().isEmpty());
        EXPECT_FALSE(items[i]->isCheckable());
    }
    ASSERT_EQ(W().mHelp->actions().size(), 1);
    EXPECT_EQ(W().mHelpAbout->text(), QStringLiteral("Iwwer"));
}

TEST_F(WindowLayout, FieldsCarryTheNamesOfTheirLabels)
{
    EXPECT_EQ(W().edLocal0->accessibleName(), QStringLiteral("Uertschaft"));
    EXPECT_EQ(W().edLocal1->accessibleName(), QStringLiteral("Gemeng"));
    EXPECT_EQ(W().edLocal2->accessibleName(), QString::fromUtf8("Franséische Numm"));
    EXPECT_EQ(W().cobLocal1->accessibleName(), QStringLiteral("Gemeng"));
    ChooseMode(4);
    EXPECT_EQ(W().edLocal1->accessibleName(), QStringLiteral("Kanton"));
}

TEST_F(WindowLayout, OpensInModeThreeWithTheFocusOnTheButton)
{
    EXPECT_EQ(W().Quiz(), 3);
    EXPECT_TRUE(W().Edit().empty());
    EXPECT_EQ(Focused(), W().btQuestion);
    EXPECT_FALSE(W().edLocal0b->isVisible());
    EXPECT_FALSE(W().edLocal2->isVisible());
    EXPECT_FALSE(W().cobLocal1->isVisible());
    EXPECT_TRUE(W().edLocal1->isVisible());
    EXPECT_EQ(W().LocalsDone().size(), W().Locals().size());
    EXPECT_EQ(W().Locals().size(), testsupport::SampleRows().size());
}

TEST_F(WindowLayout, TabCyclesThroughTheButtonAndTheVisibleAnswerFields)
{
    struct TTabCase {
        int Mode;
        std::vector<QWidget*> Cycle;
    };
    const TTabCase cases[] = {
        {3, {W().edLocal1, W().btQuestion, W().edLocal1}},
        {2, {W().edLocal1, W().edLocal2, W().btQuestion, W().edLocal1}},
        {5, {W().btQuestion, W().btQuestion}},
    };
    for (const TTabCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        ChooseMode(c.Mode);
        W().btQuestion->setFocus();
        for (QWidget* next : c.Cycle) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            EXPECT_EQ(Focused(), next) << (Focused() ? Focused()->objectName().toStdString() : "none");
        }
    }
    // From the pick list Tab goes to the button.
    ChooseMode(5);
    ClickQuestion();
    ASSERT_EQ(Focused(), W().cobLocal1);
    QTest::keyClick(W().cobLocal1, Qt::Key_Tab);
    EXPECT_EQ(Focused(), W().btQuestion);
}

TEST_F(WindowLayout, ResizingMovesAndStretchesNothing)
{
    const QRect before = W().btQuestion->geometry();
    W().resize(300, 200);
    EXPECT_EQ(W().btQuestion->geometry(), before);
    W().resize(900, 700);
    EXPECT_EQ(W().btQuestion->geometry(), before);
}
