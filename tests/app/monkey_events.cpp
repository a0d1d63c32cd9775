// The monkey's events: menu commands, clicks, keys and picks as a user makes them, drawn at random.
#include "monkey.h"

#include "boxanswerer.h"
#include "windowtest.h"

#include "app/tavr2.h"
#include "app/texts.h"
#include "data/locality.h"
#include "quiz/modes.h"
#include "toolkit/qt/errorbox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace monkeytest {

namespace {

struct TKey {
    Qt::Key Key;
    const char* Text;  // UTF-8
    Qt::KeyboardModifiers Modifiers;
    const char* Name;
};

// Letters, accented ones among them, blanks, characters no keyboard here has, control keys and
// the editing shortcuts of a line edit.
const TKey kKeys[] = {
    {Qt::Key_A, "a", Qt::NoModifier, "a"},
    {Qt::Key_E, "e", Qt::NoModifier, "e"},
    {Qt::Key_N, "n", Qt::NoModifier, "n"},
    {Qt::Key_S, "s", Qt::NoModifier, "s"},
    {Qt::Key_N, "N", Qt::ShiftModifier, "N"},
    {Qt::Key_Z, "Z", Qt::ShiftModifier, "Z"},
    {Qt::Key_Minus, "-", Qt::NoModifier, "-"},
    {Qt::Key_Eacute, "é", Qt::NoModifier, "é"},
    {Qt::Key_Ediaeresis, "ë", Qt::NoModifier, "ë"},
    {Qt::Key_Adiaeresis, "ä", Qt::NoModifier, "ä"},
    {Qt::Key_Odiaeresis, "ö", Qt::NoModifier, "ö"},
    {Qt::Key_Udiaeresis, "ü", Qt::NoModifier, "ü"},
    {Qt::Key_Adiaeresis, "Ä", Qt::ShiftModifier, "Ä"},
    {Qt::Key_Eacute, "É", Qt::ShiftModifier, "É"},
    {Qt::Key_unknown, "€", Qt::NoModifier, "€"},
    {Qt::Key_unknown, "\u2026", Qt::NoModifier, "ellipsis"},
    {Qt::Key_unknown, "\u200E", Qt::NoModifier, "left-to-right mark"},
    {Qt::Key_Space, " ", Qt::NoModifier, "blank"},
    {Qt::Key_nobreakspace, "\u00A0", Qt::NoModifier, "no-break space"},
    {Qt::Key_unknown, "\x07", Qt::NoModifier, "U+0007"},
    {Qt::Key_unknown, "\x1F", Qt::NoModifier, "U+001F"},
    {Qt::Key_Tab, "\t", Qt::NoModifier, "Tab"},
    {Qt::Key_Backtab, "", Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Backspace, "\b", Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, "\x7F", Qt::NoModifier, "Delete"},
    {Qt::Key_Return, "\r", Qt::NoModifier, "Return"},
    {Qt::Key_Escape, "\x1B", Qt::NoModifier, "Escape"},
    {Qt::Key_Home, "", Qt::NoModifier, "Home"},
    {Qt::Key_End, "", Qt::NoModifier, "End"},
    {Qt::Key_Left, "", Qt::NoModifier, "Left"},
    {Qt::Key_Right, "", Qt::NoModifier, "Right"},
    {Qt::Key_Up, "", Qt::NoModifier, "Up"},
    {Qt::Key_Down, "", Qt::NoModifier, "Down"},
    {Qt::Key_A, "\x01", Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_C, "\x03", Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_X, "\x18", Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_V, "\x16", Qt::ControlModifier, "Ctrl+V"},
    {Qt::Key_Z, "\x1A", Qt::ControlModifier, "Ctrl+Z"},
};
constexpr int kMaxKeysTyped = 6;
constexpr int kDoubleClickOneIn = 5;

// How often each event comes, out of the sum.
enum class EEvent { Mode, Question, Accent, Type, Answer, Field, Tab, Pick, About };
struct TEventWeight {
    EEvent Event;
    int Weight;
};
const TEventWeight kEventWeights[] = {
    {EEvent::Mode, 4},  {EEvent::Question, 24}, {EEvent::Accent, 12}, {EEvent::Type, 16}, {EEvent::Answer, 8},
    {EEvent::Field, 12}, {EEvent::Tab, 8},      {EEvent::Pick, 8},    {EEvent::About, 1},
};

std::string Utf8(const QString& text) { return text.toStdString(); }

// The key a character is typed with: Qt's key codes for Latin-1 are the capital's code point.
Qt::Key KeyOf(QChar c)
{
    constexpr char16_t kLastLatin1 = 0xFF;
    const QChar capital = c.toUpper();
    return c.isPrint() && capital.unicode() <= kLastLatin1 ? static_cast<Qt::Key>(capital.unicode()) : Qt::Key_unknown;
}

}  // namespace

TMonkey::TMonkey(TfTavr2& window, const testsupport::TBoxAnswerer& boxes, std::uint32_t seed)
    : m_w(window), m_boxes(boxes), m_random(seed)
{
    m_before = Observe();
    m_asked.assign(m_w.Locals().size(), false);
    m_errorBoxesBefore = toolkit::ErrorBoxesShown();
    m_boxesSeen = m_boxes.Seen().size();
}

int TMonkey::Pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

void TMonkey::Note(const std::string& line) { m_log.push_back(std::to_string(m_log.size() + 1) + ": " + line); }

std::string TMonkey::Play(int events)
{
    Step();  // the window as it opened
    int total = 0;
    for (const TEventWeight& weight : kEventWeights)
        total += weight.Weight;
    for (int i = 0; i < events && m_failure.empty(); ++i) {
        ++m_stats.Events;
        int ticket = Pick(total);
        std::size_t chosen = 0;
        while (ticket >= kEventWeights[chosen].Weight)
            ticket -= kEventWeights[chosen++].Weight;
        switch (kEventWeights[chosen].Event) {
        case EEvent::Mode: ChooseMode(); break;
        case EEvent::Question: ClickQuestion(); break;
        case EEvent::Accent: ClickAccent(); break;
        case EEvent::Type: TypeText(); break;
        case EEvent::Answer: TypeAnswer(); break;
        case EEvent::Field: ClickField(); break;
        case EEvent::Tab: TabKey(); break;
        case EEvent::Pick: PickRegion(); break;
        case EEvent::About: About(); break;
        }
    }
    return m_failure;
}

void TMonkey::ChooseMode()
{
    QAction* const items[] = {m_w.mQuizLocalLux, m_w.mQuizLocalGerFra, m_w.mQuizTownship, m_w.mQuizCanton,
                              m_w.mQuizWard};
    const int mode = quiz::kModeLocalLux + Pick(static_cast<int>(std::size(items)));
    Note("menu " + Utf8(items[mode - 1]->text()));
    CloseOpenList();
    items[mode - 1]->trigger();
    m_modeChosen = mode;
    Step();
}

void TMonkey::ClickQuestion()
{
    Note("click btQuestion \"" + Utf8(m_w.btQuestion->text()) + '"' + (m_w.btQuestion->isEnabled() ? "" : " (disabled)"));
    Click(m_w.btQuestion, {});
}

void TMonkey::ClickAccent()
{
    QPushButton* const buttons[] = {m_w.btEAigu, m_w.btETrema, m_w.btAE, m_w.btOE, m_w.btUE};
    QPushButton* const button = buttons[Pick(static_cast<int>(std::size(buttons)))];
    Note("click " + Utf8(button->objectName()));
    Click(button, {});
}

void TMonkey::TypeText()
{
    const int count = 1 + Pick(kMaxKeysTyped);
    std::vector<const TKey*> keys;
    std::string names;
    for (int i = 0; i < count; ++i) {
        keys.push_back(&kKeys[Pick(static_cast<int>(std::size(kKeys)))]);
        names += std::string(names.empty() ? "" : " ") + keys.back()->Name;
    }
    QWidget* const focus = QApplication::focusWidget();
    Note("keys " + names + " into " + (focus ? Utf8(focus->objectName()) : std::string("no widget")));
    for (const TKey* key : keys)
        Key(key->Key, QString::fromUtf8(key->Text), key->Modifiers);
}

void TMonkey::TypeAnswer()
{
    const TLocals& locals = m_w.Locals();
    if (locals.empty()) {
        Note("answer: no locality to know");
        return;
    }
    // While a question waits, its right answer; else the answer for any locality.
    const bool waiting = m_w.btQuestion->text() == QString::fromUtf8(texts::kAnswer);
    const std::size_t index =
        waiting ? static_cast<std::size_t>(m_w.Local()) : static_cast<std::size_t>(Pick(static_cast<int>(locals.size())));
    const TLocal& local = locals[index];
    switch (m_w.Quiz()) {
    case quiz::kModeWard: {
        const std::string_view word = RegionWord(local.Ward);
        const auto region = std::find_if(std::begin(kRegions), std::end(kRegions),
                                         [word](const TRegion& r) { return !word.empty() && r.Word == word; });
        Note("answer: pick the region of locality " + std::to_string(index) + " (" + std::string(word) + ")");
        if (region != std::end(kRegions))
            PickItem(static_cast<int>(region - std::begin(kRegions)));
        break;
    }
    case quiz::kModeLocalGerFra:
        Note("answer: the German and French names of locality " + std::to_string(index));
        Enter(m_w.edLocal1, TrimmedField(local.NameGer));
        Enter(m_w.edLocal2, TrimmedField(local.NameFra));
        break;
    default: {
        const TText& field = m_w.Quiz() == quiz::kModeLocalLux ? local.NameLux
                             : m_w.Quiz() == quiz::kModeCanton ? local.Canton
                                                               : local.Township;
        Note("answer: the name asked for locality " + std::to_string(index));
        Enter(m_w.edLocal1, TrimmedField(field));
        break;
    }
    }
}

void TMonkey::ClickField()
{
    QWidget* const candidates[] = {m_w.edLocal0, m_w.edLocal0b, m_w.edLocal1, m_w.edLocal2,
                                   m_w.edEval,   m_w.sgEval->viewport(), m_w.stTitle, m_w.laLocal1};
    std::vector<QWidget*> shown;
    for (QWidget* widget : candidates)
        if (widget->isVisible())
            shown.push_back(widget);
    QWidget* const widget = shown[static_cast<std::size_t>(Pick(static_cast<int>(shown.size())))];
    const QPoint at(Pick(widget->width()), Pick(widget->height()));
    const bool twice = Pick(kDoubleClickOneIn) == 0;
    const QString name = widget == m_w.sgEval->viewport() ? m_w.sgEval->objectName() : widget->objectName();
    Note(std::string(twice ? "double-click " : "click ") + Utf8(name) + " at " + std::to_string(at.x()) + ',' +
         std::to_string(at.y()));
    Click(widget, at);
    if (twice && m_failure.empty()) {
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        Step();
    }
}

void TMonkey::TabKey()
{
    const bool back = Pick(2) == 0;
    QWidget* const focus = QApplication::focusWidget();
    Note(std::string(back ? "Shift+Tab" : "Tab") + " from " + (focus ? Utf8(focus->objectName()) : std::string("no widget")));
    if (back)
        Key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
    else
        Key(Qt::Key_Tab, QStringLiteral("\t"));
}

void TMonkey::PickRegion()
{
    if (!m_w.cobLocal1->isVisible()) {
        Note("pick: no pick list on show");
        return;
    }
    const int item = Pick(m_w.cobLocal1->count());
    Note("pick " + Utf8(m_w.cobLocal1->itemText(item)));
    PickItem(item);
}

void TMonkey::About()
{
    Note("menu " + Utf8(m_w.mHelpAbout->text()));
    CloseOpenList();
    m_w.mHelpAbout->trigger();
    m_aboutShown = true;
    Step();
}

void TMonkey::Key(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (!m_failure.empty())
        return;
    // A user clicks the window before typing if it lost the keyboard to a box that closed.
    if (QApplication::activeWindow() != &m_w && !testsupport::Activate(&m_w)) {
        m_failure = "the window did not become active again";
        return;
    }
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key, text, modifiers);
    Step();
}

void TMonkey::Enter(QLineEdit* field, const std::string& text)
{
    if (!field->isVisible())
        return;
    Click(field, {});
    Key(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    Key(Qt::Key_Backspace, QStringLiteral("\b"));
    for (const QChar c : QString::fromStdString(text))
        Key(KeyOf(c), c);
}

void TMonkey::Click(QWidget* widget, QPoint at)
{
    if (!m_failure.empty())
        return;
    CloseOpenList();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    Step();
}

// Through the open list, as a user picks: a click opens it, keys choose the item.
void TMonkey::PickItem(int index)
{
    Click(m_w.cobLocal1, {});
    QAbstractItemView* const list = m_w.cobLocal1->view();
    if (!m_failure.empty())
        return;
    if (!list->isVisible()) {
        m_failure = "a click on the pick list does not open it";
        return;
    }
    // The open list takes no click for a double-click time after it opened; a quick user goes
    // down to the item and takes it with Return.
    Key(Qt::Key_Home, {});
    for (int i = 0; i < index; ++i)
        Key(Qt::Key_Down, {});
    Key(Qt::Key_Return, QStringLiteral("\r"));
    if (m_failure.empty() && (list->isVisible() || m_w.cobLocal1->currentIndex() != index))
        m_failure = "a click on an item of the open pick list does not pick it";
}

// A click anywhere outside an open pick list closes it first.
void TMonkey::CloseOpenList()
{
    if (QWidget* const popup = QApplication::activePopupWidget())
        popup->close();
}

}  // namespace monkeytest
