#include "app/tavr2.h"
#include "app/texts.h"

#include "quiz/score.h"

#include "toolkit/qt/errorbox.h"
#include "toolkit/qt/focusenter.h"
#include "toolkit/qt/itemheight.h"
#include "toolkit/qt/menubar.h"
#include "toolkit/qt/platform.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <limits>

TfTavr2* fTavr2 = nullptr;

namespace {

// The layout's values, in pixels.
constexpr QPoint kWindowPosition{139, 215};
constexpr QSize kWindowSize{644, 382};
constexpr int kWindowFontPixels = 17;
constexpr int kTitleFontPixels = 18;
constexpr int kLabelHeight = 23;
constexpr int kEditHeight = 31;
constexpr int kEditWidth = 204;
constexpr int kAccentButtonWidth = 40;
constexpr int kScoreColumns = 2;
constexpr int kScoreTitleWidth = 80;
constexpr int kScoreValueWidth = 64;
constexpr int kScoreRowHeight = 30;
constexpr int kPickListVisibleItems = 8;
constexpr int kPickListItemHeight = 23;
// Qt's line edits cut their text at 32,767 characters unless told otherwise.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();
const QColor kCream{255, 251, 240};

QFont PixelFont(const QFont& base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

// "Consolas" where it exists; elsewhere the first face that really draws at a fixed pitch,
// so that the blanks of the score cells still right-align the numbers.
QFont ScoreFont()
{
    QStringList candidates{QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
    candidates += QFontDatabase::families();
    for (const QString& family : candidates) {
        // The database knows the pitch of every family without loading it; only the
        // families it calls fixed-pitch are worth a font engine.
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        QFont font(family);
        font.setPixelSize(kWindowFontPixels);
        if (QFontInfo(font).family() == family && QFontInfo(font).fixedPitch())
            return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kWindowFontPixels);
    return font;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QPoint at)
{
    auto* label = new QLabel(Text(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->resize(label->sizeHint().width(), kLabelHeight);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect at, bool readOnly, const QString& accessibleName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(at);
    edit->setAccessibleName(accessibleName);
    edit->setMaxLength(kNoLengthLimit);
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, kCream);
        edit->setPalette(palette);
    }
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect at)
{
    auto* button = new QPushButton(Text(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(at);
    button->setAutoDefault(false);
    return button;
}

QPushButton* MakeAccentButton(QWidget* parent, const char* name, const char* caption, int left)
{
    constexpr int kTop = 320;
    QPushButton* button = MakeButton(parent, name, caption, {left, kTop, kAccentButtonWidth, kEditHeight});
    button->setFocusPolicy(Qt::NoFocus);  // typing goes on in the answer field
    return button;
}

QString WithoutColon(QString text)
{
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

}  // namespace

TfTavr2::TfTavr2()
{
    fTavr2 = this;
    setObjectName(QStringLiteral("fTavr2"));
    setWindowTitle(Text(texts::kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(PixelFont(font(), kWindowFontPixels));
    BuildMenu();
    BuildLayout();
    BindHandlers();
    toolkit::PlaceMainWindow(*this, kWindowPosition);
    resize(kWindowSize);
}

TfTavr2::~TfTavr2()
{
    if (fTavr2 == this)
        fTavr2 = nullptr;
}

void TfTavr2::BuildMenu()
{
    mMenu = menuBar();
    mMenu->setObjectName(QStringLiteral("mMenu"));
    const auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(Text(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mQuiz = mMenu->addMenu(Text(texts::kMenuQuiz));
    mQuiz->setObjectName(QStringLiteral("mQuiz"));
    mQuizLocalLux = item(mQuiz, "mQuizLocalLux", "Lëtzebuerger Numm");
    mQuizLocalGerFra = item(mQuiz, "mQuizLocalGerFra", "Däitsche/franséische Numm");
    mQuizTownship = item(mQuiz, "mQuizTownship", "Numm vun der Gemeng");
    mQuizCanton = item(mQuiz, "mQuizCanton", "Numm vum Kanton");
    mQuizWard = item(mQuiz, "mQuizWard", "Landesdeel (Wahlbezierk)");
    mQuizExit = item(mQuiz, "mQuizExit", texts::kMenuExit);
    mHelp = mMenu->addMenu(Text(texts::kMenuHelp));
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelpAbout = item(mHelp, "mHelpAbout", texts::kMenuAbout);
    toolkit::FollowSystemMenuBar(mMenu);
}

void TfTavr2::BuildLayout()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    stTitle = new QLabel(QString::fromStdString("Uertschafte Quiz: Numm vun der Gemeng."), client);
    stTitle->setObjectName(QStringLiteral("stTitle"));
    stTitle->setGeometry(43, 16, 558, 29);
    stTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = PixelFont(font(), kTitleFontPixels);
    titleFont.setBold(true);
    stTitle->setFont(titleFont);

    QFont underlined = font();
    underlined.setUnderline(true);
    laQuestion = MakeLabel(client, "laQuestion", texts::kQuestionLoaded, {10, 56});
    laQuestion->setFont(underlined);
    laQuestion->resize(laQuestion->sizeHint().width(), kLabelHeight);
    Label2 = MakeLabel(client, "Label2", texts::kPlace, {10, 96});
    edLocal0 = MakeEdit(client, "edLocal0", {10, 128, kEditWidth, kEditHeight}, true, Label2->text());
    laLocal1 = MakeLabel(client, "laLocal1", texts::kLocal1Loaded, {10, 176});
    edLocal1 = MakeEdit(client, "edLocal1", {10, 208, kEditWidth, kEditHeight}, false, laLocal1->text());
    edLocal0b = MakeEdit(client, "edLocal0b", {240, 128, kEditWidth, kEditHeight}, true, Label2->text());
    laLocal2 = MakeLabel(client, "laLocal2", texts::kLocal2, {240, 176});
    edLocal2 = MakeEdit(client, "edLocal2", {240, 208, kEditWidth, kEditHeight}, false, laLocal2->text());
    Label3 = MakeLabel(client, "Label3", texts::kEvaluation, {488, 56});
    Label3->setFont(underlined);
    Label3->resize(Label3->sizeHint().width(), kLabelHeight);

    // The font and the hidden headers before the rows and columns: each header would lay out
    // its sections again for the new font.
    sgEval = new QTableWidget(client);
    sgEval->setObjectName(QStringLiteral("sgEval"));
    sgEval->setGeometry(488, 96, 148, 124);
    sgEval->setAccessibleName(WithoutColon(Label3->text()));
    sgEval->setFont(ScoreFont());
    sgEval->horizontalHeader()->hide();
    sgEval->verticalHeader()->hide();
    sgEval->setRowCount(quiz::kScoreRows);
    sgEval->setColumnCount(kScoreColumns);
    sgEval->setColumnWidth(0, kScoreTitleWidth);
    sgEval->setColumnWidth(1, kScoreValueWidth);
    for (int row = 0; row < quiz::kScoreRows; ++row) {
        sgEval->setRowHeight(row, kScoreRowHeight);
        auto* title = new QTableWidgetItem(Text(texts::kScoreTitles[row]));
        title->setFlags(Qt::ItemIsEnabled);
        title->setBackground(sgEval->palette().button());
        title->setForeground(sgEval->palette().buttonText());
        sgEval->setItem(row, 0, title);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled);
        sgEval->setItem(row, 1, value);
    }
    sgEval->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgEval->setSelectionMode(QAbstractItemView::NoSelection);
    sgEval->setShowGrid(true);
    sgEval->setTabKeyNavigation(false);
    sgEval->setFocusPolicy(Qt::ClickFocus);

    edEval = MakeEdit(client, "edEval", {10, 264, 434, kEditHeight}, true, WithoutColon(Label3->text()));
    btEAigu = MakeAccentButton(client, "btEAigu", texts::kEAigu, 10);
    btETrema = MakeAccentButton(client, "btETrema", texts::kETrema, 108);
    btAE = MakeAccentButton(client, "btAE", texts::kAE, 206);
    btOE = MakeAccentButton(client, "btOE", texts::kOE, 304);
    btUE = MakeAccentButton(client, "btUE", texts::kUE, 404);
    btQuestion = MakeButton(client, "btQuestion", texts::kStart, {542, 320, 94, kEditHeight});

    cobLocal1 = new QComboBox(client);
    cobLocal1->setObjectName(QStringLiteral("cobLocal1"));
    cobLocal1->setGeometry(10, 208, kEditWidth, kEditHeight);
    cobLocal1->setAccessibleName(laLocal1->text());
    QStringList regions;
    for (const TRegion& region : kRegions)
        regions.append(QString::fromUtf8(region.Word.data(), static_cast<qsizetype>(region.Word.size())));
    cobLocal1->addItems(regions);
    cobLocal1->setCurrentIndex(-1);
    cobLocal1->setMaxVisibleItems(kPickListVisibleItems);
    toolkit::SetItemHeight(cobLocal1, kPickListItemHeight);
    cobLocal1->setFocusPolicy(Qt::ClickFocus);

    // Tab reaches btQuestion, edLocal1 and edLocal2 only; the rest follow in the chain
    // so that Tab from any of them comes back to btQuestion.
    QWidget* const chain[] = {btQuestion, edLocal1, edLocal2, edLocal0, edLocal0b, sgEval, btETrema,
                              btUE,       btOE,     btAE,     edEval,   btEAigu,   cobLocal1};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    btQuestion->setFocus();
}

void TfTavr2::BindHandlers()
{
    using toolkit::Guarded;
    const auto bindAction = [this](QAction* action, void (TfTavr2::*handler)(QObject*)) {
        connect(action, &QAction::triggered, this, Guarded([this, action, handler] { (this->*handler)(action); }));
    };
    const auto bindButton = [this](QPushButton* button, void (TfTavr2::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                Guarded([this, button, handler] { (this->*handler)(button); }));
    };
    bindAction(mQuizLocalLux, &TfTavr2::mQuizLocalLuxClick);
    bindAction(mQuizLocalGerFra, &TfTavr2::mQuizLocalGerFraClick);
    bindAction(mQuizTownship, &TfTavr2::mQuizTownshipClick);
    bindAction(mQuizCanton, &TfTavr2::mQuizCantonClick);
    bindAction(mQuizWard, &TfTavr2::mQuizWardClick);
    bindAction(mQuizExit, &TfTavr2::mQuizExitClick);
    bindAction(mHelpAbout, &TfTavr2::mHelpAboutClick);
    bindButton(btQuestion, &TfTavr2::btQuestionClick);
    bindButton(btEAigu, &TfTavr2::btEAiguClick);
    bindButton(btETrema, &TfTavr2::btETremaClick);
    bindButton(btAE, &TfTavr2::btAEClick);
    bindButton(btOE, &TfTavr2::btOEClick);
    bindButton(btUE, &TfTavr2::btUEClick);
    toolkit::OnFocusEnter(edLocal1, [this] { edLocal1Enter(edLocal1); });
    toolkit::OnFocusEnter(edLocal2, [this] { edLocal2Enter(edLocal2); });
}

QString TfTavr2::ScoreCell(int row) const { return sgEval->item(row, 1)->text(); }

void TfTavr2::SetScoreCell(int row, const std::string& text)
{
    sgEval->item(row, 1)->setText(QString::fromStdString(text));
}
