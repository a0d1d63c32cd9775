// The monkey's checks: the question cycle's invariants after every step, and how one step may change the cycle.
#include "monkey.h"

#include "boxanswerer.h"

#include "app/tavr2.h"
#include "app/texts.h"
#include "quiz/answer.h"
#include "quiz/score.h"
#include "toolkit/qt/errorbox.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <sstream>

namespace monkeytest {

namespace {

const QString kStart = QString::fromUtf8(texts::kStart);
const QString kAnswer = QString::fromUtf8(texts::kAnswer);
const QString kNext = QString::fromUtf8(texts::kNext);
const QString kErrorBoxName = QStringLiteral("errorBox");

template <typename... TParts>
std::string Say(const TParts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

std::string Quoted(const QString& text) { return '"' + text.toStdString() + '"'; }

std::string Described(const TCycleState& state)
{
    return Say(Quoted(state.Caption), state.Enabled ? "" : " (disabled)", " with ", state.Questions, " questions, ",
               state.Correct, " right, ", state.Asked, " asked flags");
}

std::string Described(const std::array<QString, 4>& cells)
{
    std::string text;
    for (const QString& cell : cells)
        text += (text.empty() ? "" : ", ") + Quoted(cell);
    return '[' + text + ']';
}

std::array<QString, 4> EvalCells(int questions, int correct)
{
    const auto cell = [](std::int32_t number, const char* suffix) {
        return QString::fromStdString(quiz::FormatEval(number, suffix));
    };
    return {cell(questions, ""), cell(correct, ""), cell(questions - correct, ""),
            cell(quiz::SuccessRate(correct, questions), "%")};
}

}  // namespace

TCycleState TMonkey::Observe() const
{
    const TLocalsDone& done = m_w.LocalsDone();
    return {m_w.btQuestion->text(),
            m_w.btQuestion->isEnabled(),
            m_w.Questions(),
            m_w.Correct(),
            m_w.Local(),
            static_cast<int>(std::count(done.begin(), done.end(), true))};
}

std::array<QString, 4> TMonkey::Cells() const
{
    return {m_w.ScoreCell(0), m_w.ScoreCell(1), m_w.ScoreCell(2), m_w.ScoreCell(3)};
}

void TMonkey::Step()
{
    ++m_stats.Steps;
    if (m_failure.empty())
        m_failure = Broken();
    m_modeChosen = 0;
    m_aboutShown = false;
}

std::string TMonkey::Broken()
{
    const TCycleState now = Observe();
    const int localities = static_cast<int>(m_w.Locals().size());
    if (now.Caption != kStart && now.Caption != kAnswer && now.Caption != kNext)
        return "the button reads " + Quoted(now.Caption);
    if (!now.Enabled && now.Caption != kStart)
        return "the button is disabled and reads " + Quoted(now.Caption);
    if (m_w.LocalsDone().size() != m_w.Locals().size())
        return Say(m_w.LocalsDone().size(), " asked flags for ", localities, " localities");
    if (now.Caption != kStart && (now.Asked != now.Questions || now.Questions > localities))
        return Say(now.Asked, " asked flags and ", now.Questions, " questions drawn of ", localities,
                   " localities while the button reads ", Quoted(now.Caption));

    const std::string& edit = m_w.Edit();
    if (now.Caption == kAnswer ? edit != texts::kEditLocal1 && edit != texts::kEditLocal2 : !edit.empty())
        return Say("sEdit is \"", edit, "\" while the button reads ", Quoted(now.Caption));
    if (edit == texts::kEditLocal2 && m_w.edLocal2->isHidden())
        return "sEdit names edLocal2 while it is hidden";

    bool runEnded = false;
    if (std::string broken = BrokenTransition(now, runEnded); !broken.empty())
        return broken;
    if (std::string broken = BrokenBoxes(runEnded); !broken.empty())
        return broken;
    if (const std::array<QString, 4> cells = Cells(); cells != m_cells)
        return "the score cells read " + Described(cells) + " instead of " + Described(m_cells);
    m_before = now;
    return {};
}

std::string TMonkey::BrokenTransition(const TCycleState& now, bool& runEnded)
{
    const TCycleState& was = m_before;
    const int localities = static_cast<int>(m_w.Locals().size());
    const bool wasReady = was.Caption == kStart && was.Enabled;
    const bool isReady = now.Caption == kStart && now.Enabled;
    const bool sameCounts = now.Questions == was.Questions && now.Correct == was.Correct && now.Asked == was.Asked;
    const auto change = [&] { return Described(was) + " turned to " + Described(now); };

    if (m_modeChosen != 0) {
        if (!isReady || m_w.Quiz() != m_modeChosen || !sameCounts)
            return Say("choosing mode ", m_modeChosen, ": ", change(), " in mode ", m_w.Quiz());
        m_cells = {};
        return {};
    }
    if (now.Caption == was.Caption && now.Enabled == was.Enabled) {
        if (!sameCounts || (now.Caption != kStart && now.Local != was.Local))
            return "the cycle moved without its caption changing: " + change();
        return {};
    }
    if (now.Caption == kAnswer && (wasReady || was.Caption == kNext)) {
        if (wasReady)
            m_asked.assign(static_cast<std::size_t>(localities), false);
        const bool counted = wasReady ? now.Questions == 1 && now.Correct == 0
                                      : now.Questions == was.Questions + 1 && now.Correct == was.Correct;
        if (!counted)
            return "a question was drawn but " + change();
        if (now.Local < 0 || now.Local >= localities)
            return Say("locality ", now.Local, " drawn of ", localities);
        if (m_asked[static_cast<std::size_t>(now.Local)])
            return Say("locality ", now.Local, " asked twice in one run");
        m_asked[static_cast<std::size_t>(now.Local)] = true;
        ++m_stats.Questions;
        return {};
    }
    if (now.Caption == kNext && was.Caption == kAnswer) {
        const bool right = m_w.edEval->text() == QString::fromUtf8(quiz::kRightText);
        if (now.Questions != was.Questions || now.Asked != was.Asked || now.Local != was.Local ||
            now.Correct != was.Correct + (right ? 1 : 0))
            return Say("an answer was judged ", right ? "right" : "wrong", " but ", change());
        m_cells = EvalCells(now.Questions, now.Correct);
        ++m_stats.Judged;
        m_stats.Right += right ? 1 : 0;
        return {};
    }
    if (now.Caption == kStart && !now.Enabled && (wasReady || was.Caption == kNext)) {
        if (wasReady)
            m_asked.assign(static_cast<std::size_t>(localities), false);
        const auto asked = std::count(m_asked.begin(), m_asked.end(), true);
        if (asked != localities || now.Questions != localities)
            return Say("the run ended with ", asked, " localities asked and ", now.Questions, " questions of ",
                       localities);
        runEnded = true;
        ++m_stats.RunsEnded;
        return {};
    }
    return "the cycle jumped: " + change();
}

std::string TMonkey::BrokenBoxes(bool runEnded)
{
    if (toolkit::ErrorBoxesShown() != m_errorBoxesBefore)
        return Say(toolkit::ErrorBoxesShown() - m_errorBoxesBefore, " error boxes shown");
    int runEndBoxes = 0;
    int aboutBoxes = 0;
    const std::vector<testsupport::TBoxSeen>& seen = m_boxes.Seen();
    for (; m_boxesSeen < seen.size(); ++m_boxesSeen) {
        const testsupport::TBoxSeen& box = seen[m_boxesSeen];
        ++m_stats.Boxes;
        if (box.ObjectName == kErrorBoxName)
            return "an error box: " + Quoted(box.Text);
        if (box.Caption == QString::fromUtf8(texts::kQuizCaption) && box.Text == QString::fromUtf8(texts::kRunEnded))
            ++runEndBoxes;
        else if (box.Caption == QString::fromUtf8(texts::kAboutCaption))
            ++aboutBoxes;
        else
            return "a box " + Quoted(box.Caption) + ": " + Quoted(box.Text);
    }
    if (runEndBoxes != (runEnded ? 1 : 0))
        return Say(runEndBoxes, " end-of-run boxes where the run ", runEnded ? "ended" : "went on");
    if (aboutBoxes != (m_aboutShown ? 1 : 0))
        return Say(aboutBoxes, " About boxes");
    return {};
}

}  // namespace monkeytest
