// TfTavr2: the quiz's one main window, its state, its handlers and the plain routines beside it.
#pragma once

#include "data/locality.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

class TfTavr2 : public QMainWindow {
public:
    // Stores the window in fTavr2 first, then builds the controls and the menu and binds
    // the handlers. FormCreate is run by CreateMainWindow.
    TfTavr2();
    ~TfTavr2() override;

    // The layout's components. The window owns them through Qt's parent ownership.
    QMenuBar* mMenu = nullptr;
    QMenu* mQuiz = nullptr;
    QAction* mQuizLocalLux = nullptr;
    QAction* mQuizLocalGerFra = nullptr;
    QAction* mQuizTownship = nullptr;
    QAction* mQuizCanton = nullptr;
    QAction* mQuizWard = nullptr;
    QAction* mQuizExit = nullptr;
    QMenu* mHelp = nullptr;
    QAction* mHelpAbout = nullptr;
    QLabel* stTitle = nullptr;
    QLabel* laQuestion = nullptr;
    QLabel* laLocal1 = nullptr;
    QLabel* laLocal2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edLocal0 = nullptr;
    QLineEdit* edLocal0b = nullptr;
    QLineEdit* edLocal1 = nullptr;
    QLineEdit* edLocal2 = nullptr;
    QLineEdit* edEval = nullptr;
    QComboBox* cobLocal1 = nullptr;
    QTableWidget* sgEval = nullptr;
    QPushButton* btQuestion = nullptr;
    QPushButton* btEAigu = nullptr;
    QPushButton* btETrema = nullptr;
    QPushButton* btAE = nullptr;
    QPushButton* btOE = nullptr;
    QPushButton* btUE = nullptr;

    // The event handlers; each ignores its sender.
    void FormCreate(QObject* sender);
    void mQuizLocalLuxClick(QObject* sender);
    void mQuizLocalGerFraClick(QObject* sender);
    void mQuizTownshipClick(QObject* sender);
    void mQuizCantonClick(QObject* sender);
    void mQuizWardClick(QObject* sender);
    void mQuizExitClick(QObject* sender);
    void mHelpAboutClick(QObject* sender);
    void btQuestionClick(QObject* sender);
    void btEAiguClick(QObject* sender);
    void btETremaClick(QObject* sender);
    void btAEClick(QObject* sender);
    void btOEClick(QObject* sender);
    void btUEClick(QObject* sender);
    void edLocal1Enter(QObject* sender);
    void edLocal2Enter(QObject* sender);

    // Read-only views of the state, for tests.
    int Quiz() const { return iQuiz; }
    int Local() const { return iLocal; }
    int Questions() const { return iQuestions; }
    int Correct() const { return iCorrect; }
    const std::string& Edit() const { return sEdit; }
    const TLocals& Locals() const { return aLocals; }
    const TLocalsDone& LocalsDone() const { return aLocalsDone; }

    // A score cell of the value column, rows 0 to 3.
    QString ScoreCell(int row) const;

private:
    friend void NewQuiz(int mode, std::string& edit);
    friend void InsertChar(std::string field, std::string letter);

    void BuildLayout();
    void BuildMenu();
    void BindHandlers();
    void SelectMode(int mode);
    void NextQuestion();
    void Evaluate();
    void SetScoreCell(int row, const std::string& text);

    std::int32_t iQuiz = 0;
    std::int32_t iLocal = 0;
    std::int32_t iQuestions = 0;
    std::int32_t iCorrect = 0;
    std::string sEdit;
    TLocals aLocals;
    TLocalsDone aLocalsDone;
};

// The one main window; set as soon as the window object exists.
extern TfTavr2* fTavr2;

// Sets the window up for a quiz mode and empties edit (the menu commands pass sEdit).
void NewQuiz(int mode, std::string& edit);

// Puts an accent letter into the answer field named by field ("local1" or "local2").
void InsertChar(std::string field, std::string letter);

// Creates the main window and runs its create handler through the guard.
std::unique_ptr<TfTavr2> CreateMainWindow();

// The whole program: the application object, the window and the event loop. Of the
// arguments only the program's name reaches Qt.
int RunTavr2(int argc, char** argv);
