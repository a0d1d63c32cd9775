#include "app/tavr2.h"
#include "app/texts.h"

#include "quiz/answer.h"
#include "quiz/draw.h"
#include "quiz/modes.h"
#include "quiz/score.h"
#include "toolkit/qt/messagebox.h"
#include "toolkit/random.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

void SetLabelCaption(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

}  // namespace

void NewQuiz(int mode, std::string& edit)
{
    TfTavr2& w = *fTavr2;
    const quiz::TModeLayout layout = quiz::ModeLayout(mode);
    w.stTitle->setText(Text(quiz::QuizTitleText(mode)));
    SetLabelCaption(w.laQuestion, QString::fromUtf8(texts::kQuestion));
    w.edLocal0b->hide();
    w.laLocal2->hide();
    w.edLocal2->hide();
    w.edLocal1->show();
    w.cobLocal1->hide();
    for (QLineEdit* field : {w.edLocal0, w.edLocal0b, w.edLocal1, w.edLocal2, w.edEval})
        field->clear();
    const QString local1Caption = QString::fromUtf8(layout.Local1Caption.data(), layout.Local1Caption.size());
    SetLabelCaption(w.laLocal1, local1Caption);
    w.edLocal1->setAccessibleName(local1Caption);
    w.cobLocal1->setAccessibleName(local1Caption);
    if (layout.ShowLocal0b)
        w.edLocal0b->show();
    if (layout.ShowLocal2) {
        w.laLocal2->show();
        w.edLocal2->show();
    }
    if (layout.PickRegion) {
        w.edLocal1->hide();
        w.cobLocal1->show();
        w.cobLocal1->setCurrentIndex(-1);
    }
    for (int row = 0; row < quiz::kScoreRows; ++row)
        w.SetScoreCell(row, {});
    edit.clear();
    w.btQuestion->setEnabled(true);
    w.btQuestion->setText(QString::fromUtf8(texts::kStart));
}

void TfTavr2::SelectMode(int mode)
{
    iQuiz = mode;
    NewQuiz(iQuiz, sEdit);
}

void TfTavr2::mQuizLocalLuxClick(QObject*) { SelectMode(quiz::kModeLocalLux); }
void TfTavr2::mQuizLocalGerFraClick(QObject*) { SelectMode(quiz::kModeLocalGerFra); }
void TfTavr2::mQuizTownshipClick(QObject*) { SelectMode(quiz::kModeTownship); }
void TfTavr2::mQuizCantonClick(QObject*) { SelectMode(quiz::kModeCanton); }
void TfTavr2::mQuizWardClick(QObject*) { SelectMode(quiz::kModeWard); }

void TfTavr2::btQuestionClick(QObject*)
{
    const QString caption = btQuestion->text();
    if (caption == QString::fromUtf8(texts::kStart) || caption == QString::fromUtf8(texts::kNext))
        NextQuestion();
    else
        Evaluate();
}

void TfTavr2::NextQuestion()
{
    if (btQuestion->text() == QString::fromUtf8(texts::kStart)) {
        iQuestions = 0;
        iCorrect = 0;
        aLocalsDone.assign(aLocalsDone.size(), false);
    }
    // A failed load leaves no localities, but should sizing the flags have failed after a
    // load, a run asks only as many localities as there are flags.
    if (quiz::RunEnded(iQuestions, std::min(aLocals.size(), aLocalsDone.size()))) {
        toolkit::ShowInformation(this, texts::kQuizCaption, texts::kRunEnded);
        btQuestion->setText(QString::fromUtf8(texts::kStart));
        btQuestion->setEnabled(false);
        return;
    }
    iLocal = static_cast<std::int32_t>(quiz::DrawUnasked(aLocalsDone, toolkit::Random));
    ++iQuestions;
    SetLabelCaption(laQuestion, Text(quiz::QuestionCaption(iQuestions)));
    aLocalsDone[static_cast<std::size_t>(iLocal)] = true;
    const quiz::TQuestionTexts question = quiz::QuestionTexts(aLocals[static_cast<std::size_t>(iLocal)], iQuiz);
    edLocal0->setText(Text(question.Local0));
    if (iQuiz == quiz::kModeLocalLux)
        edLocal0b->setText(Text(question.Local0b));
    edLocal1->clear();
    edLocal2->clear();
    edEval->clear();
    if (iQuiz == quiz::kModeWard)
        cobLocal1->setFocus();
    else
        edLocal1->setFocus();
    sEdit = texts::kEditLocal1;
    btQuestion->setText(QString::fromUtf8(texts::kAnswer));
}

void TfTavr2::Evaluate()
{
    const TLocal& local = aLocals[static_cast<std::size_t>(iLocal)];
    const std::string typed1 =
        (iQuiz == quiz::kModeWard ? cobLocal1->currentText() : edLocal1->text()).toStdString();
    const std::string typed2 = iQuiz == quiz::kModeLocalGerFra ? edLocal2->text().toStdString() : typed1;
    const quiz::TVerdict verdict = quiz::Judge(local, iQuiz, typed1, typed2);
    edEval->setText(Text(verdict.Text));
    if (verdict.Right)
        ++iCorrect;
    const quiz::TScoreCells cells = quiz::ScoreCells(iQuestions, iCorrect);
    for (int row = 0; row < quiz::kScoreRows; ++row)
        SetScoreCell(row, cells.Cells[row]);
    sEdit.clear();
    btQuestion->setText(QString::fromUtf8(texts::kNext));
}
