#include "toolkit/qt/platform.h"
#include "toolkit/qt/webaccessibility.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace toolkit {

namespace {

// The page is made from the program tavr2; under emscripten argv[0] is "./this.program",
// a file that does not exist.
constexpr const char* kPageProgramName = "tavr2";
constexpr int kIconSizes[] = {16, 32, 64};

}  // namespace

void PreparePlatform()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/tavr2/icons/%1/tavrin2.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    StartWebAccessibility();
}

void PlaceMainWindow(QWidget& window, const QPoint&)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(0, 0);
}

std::string ProgramName() { return kPageProgramName; }

void RunEventLoop()
{
    // exec() hands control back to the browser and never returns here; the close of the last
    // window is the end of the program.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] { EndProgram(); });
    QApplication::exec();
    EndProgram();
}

void EndProgram()
{
    // The page keeps its runtime alive for the browser's events; only a forced exit ends it
    // and tells the page (its onExit).
    emscripten_force_exit(EXIT_SUCCESS);
    __builtin_unreachable();
}

}  // namespace toolkit
