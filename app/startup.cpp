#include "app/tavr2.h"

#include "data/readlocals.h"
#include "toolkit/qt/errorbox.h"
#include "toolkit/qt/platform.h"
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

int RunTavr2(int argc, char** argv)
{
    // Qt reads options of its own from the arguments (-platform, -style, -reverse,
    // -qwindowtitle, -qwindowgeometry and more); the program takes none, so the application
    // object sees only the program's name. The environment still counts (QT_QPA_PLATFORM).
    // A process can be started without even its name; Qt needs one.
    static char unnamed[] = "tavr2";
    int applicationArgc = 1;
    char* applicationArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : unnamed, nullptr};
    QApplication application(applicationArgc, applicationArgv);
    toolkit::PreparePlatform();
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    toolkit::ShowMainWindow(*window);
    toolkit::RunEventLoop();
    return 0;
}
