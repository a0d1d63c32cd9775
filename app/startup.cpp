#include "app/tavr2.h"

#include "data/readlocals.h"
#include "toolkit/qt/errorbox.h"
#include "toolkit/random.h"

#include <QAction>
#include <QApplication>

void TfTavr2::FormCreate(QObject*)
{
    toolkit::Randomize();
    ReadLocals(aLocals);  // empties the list first
    aLocalsDone.assign(aLocals.size(), false);
    mQuizTownship->trigger();
}

std::unique_ptr<TfTavr2> CreateMainWindow()
{
    auto window = std::make_unique<TfTavr2>();
    TfTavr2* created = window.get();
    toolkit::Guard([created] { created->FormCreate(created); });
    return window;
}

int RunTavr2(int& argc, char** argv)
{
    QApplication application(argc, argv);
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    window->show();
    QApplication::exec();
    return 0;
}
