#include "toolkit/qt/platform.h"
#include "toolkit/qt/windowplace.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>

namespace toolkit {

void PreparePlatform() {}

void PlaceMainWindow(QWidget& window, const QPoint& desktopPosition) { PlaceFrame(&window, desktopPosition); }

std::string ProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void RunModalBox(std::unique_ptr<QMessageBox> box, std::function<void(QAbstractButton*)> closed)
{
    box->exec();
    closed(box->clickedButton());
}

void ShowMainWindow(QWidget& window) { window.show(); }

void RunEventLoop() { QApplication::exec(); }

void EndProgram() { std::_Exit(EXIT_SUCCESS); }

}  // namespace toolkit
