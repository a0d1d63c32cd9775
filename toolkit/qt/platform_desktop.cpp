#include "toolkit/qt/platform.h"
#include "toolkit/qt/windowplace.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstdlib>

namespace toolkit {

void PreparePlatform() {}

void PlaceMainWindow(QWidget& window, const QPoint& desktopPosition) { PlaceFrame(&window, desktopPosition); }

std::string ProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void RunEventLoop() { QApplication::exec(); }

void EndProgram() { std::_Exit(EXIT_SUCCESS); }

}  // namespace toolkit
