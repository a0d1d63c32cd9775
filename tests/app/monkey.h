// TMonkey: random user events on the real main window, with the question cycle's invariants checked after each one.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;
class TfTavr2;

namespace testsupport {
class TBoxAnswerer;
}

namespace monkeytest {

// What the monkey got to see, so that a test can tell that it reached the states it should.
struct TMonkeyStats {
    int Events = 0;
    int Steps = 0;         // single clicks, keys and commands, each followed by the checks
    int Questions = 0;     // questions drawn
    int Judged = 0;        // answers judged
    int Right = 0;         // of them judged right
    int RunsEnded = 0;     // runs that reached the end-of-run box
    int Boxes = 0;         // message boxes answered
};

// The state of the cycle that the checks compare from one step to the next.
struct TCycleState {
    QString Caption;
    bool Enabled = true;
    int Questions = 0;
    int Correct = 0;
    int Local = 0;
    int Asked = 0;  // true asked flags
};

class TMonkey {
public:
    TMonkey(TfTavr2& window, const testsupport::TBoxAnswerer& boxes, std::uint32_t seed);

    // Plays the events one after the other and stops at the first broken invariant.
    // Returns what broke, or the empty text when everything held.
    std::string Play(int events);

    // The events played so far, one line each, numbered from 1.
    const std::vector<std::string>& Log() const { return m_log; }
    const TMonkeyStats& Stats() const { return m_stats; }

private:
    // The events.
    void ChooseMode();
    void ClickQuestion();
    void ClickAccent();
    void TypeText();
    void TypeAnswer();
    void ClickField();
    void TabKey();
    void PickRegion();
    void About();

    // One key press and release where the keyboard focus is, then the checks.
    void Key(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks into the field, selects its text and types the text over it.
    void Enter(QLineEdit* field, const std::string& text);
    void Click(QWidget* widget, QPoint at);
    void PickItem(int index);
    void CloseOpenList();

    // The checks after every step; a broken invariant is kept in m_failure.
    void Step();
    std::string Broken();
    std::string BrokenTransition(const TCycleState& now, bool& runEnded);
    std::string BrokenBoxes(bool runEnded);
    TCycleState Observe() const;
    std::array<QString, 4> Cells() const;

    void Note(const std::string& line);
    int Pick(int bound);

    TfTavr2& m_w;
    const testsupport::TBoxAnswerer& m_boxes;
    std::mt19937 m_random;
    std::vector<std::string> m_log;
    std::string m_failure;
    TMonkeyStats m_stats;

    // What the checks remember between steps.
    TCycleState m_before;
    std::vector<bool> m_asked;  // the localities asked in the current run
    std::array<QString, 4> m_cells;
    int m_errorBoxesBefore = 0;
    std::size_t m_boxesSeen = 0;
    int m_modeChosen = 0;  // the mode chosen by the step being checked, 0 if none
    bool m_aboutShown = false;
};

}  // namespace monkeytest
