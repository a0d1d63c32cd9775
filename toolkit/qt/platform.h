// What the desktop and the browser do differently: the window's place, the program's name and icon, its modal boxes, its end.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QMessageBox;
class QPoint;
class QWidget;

namespace toolkit {

// Gets the application object ready for its platform; call it right after creating it. In the
// browser it starts the bridge that shows the windows to screen readers.
void PreparePlatform();

// Places the main window: on a desktop at its position on the screen, in the browser at the
// page's top-left corner and without a frame, so that it fits a tablet held upright.
void PlaceMainWindow(QWidget& window, const QPoint& desktopPosition);

// The program file's name without folder and extension.
std::string ProgramName();

// Shows the modal box, then hands the button that closed it (none if the box was closed
// otherwise) to closed. A desktop waits here until the box has closed. The browser cannot wait
// inside a handler: there this returns at once, and closed runs, guarded, once the box has
// closed; there the box's title bar carries the quiz's icon.
void RunModalBox(std::unique_ptr<QMessageBox> box, std::function<void(QAbstractButton*)> closed);

// Shows the main window once no modal box holds the start up any more.
void ShowMainWindow(QWidget& window);

// Handles events until the main window has closed.
void RunEventLoop();

// Ends the program at once with exit status 0; in the browser the page then says so.
[[noreturn]] void EndProgram();

}  // namespace toolkit
