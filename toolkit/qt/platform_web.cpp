#include "toolkit/qt/platform.h"
#include "toolkit/qt/webaccessibility.h"

#include "toolkit/qt/errorbox.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdlib>
#include <string>

namespace toolkit {

namespace {

// The page is made from the program tavr2; under emscripten argv[0] is "./this.program",
// a file that does not exist.
constexpr const char* kPageProgramName = "tavr2";
constexpr int kIconSizes[] = {16, 32, 64};

// The page scales the window down where the browser shows less than all of it (a phone): it
// learns the window's size from here. A new scale is a new device pixel ratio, which Qt 6.4
// applies only to what it paints next, so every window is painted anew.
class TPageFit final : public QObject {
public:
    explicit TPageFit(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        QObject::connect(QGuiApplication::primaryScreen(), &QScreen::geometryChanged, this, Guarded([] {
            for (QWidget* shown : QApplication::topLevelWidgets())
                shown->update();
        }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            Guard([this] { TellPage(); });
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt shows every window full screen in the browser: the window's own size, which its
    // controls fill, is its normal geometry.
    void TellPage() const
    {
        emscripten::val page = emscripten::val::global("tavr2Page");
        const QSize size = m_window->normalGeometry().size();
        if (page.typeOf().as<std::string>() == "object" && !size.isEmpty())
            page.call<void>("fitWindow", size.width(), size.height());
    }

    QWidget* m_window;
};

// The boxes' title bars, which Qt draws itself in the browser, carry the quiz's icon. Its
// pictures are decoded when the first box opens: at the start they held up the window's first
// frame by some 9 ms, and the main window has no title bar.
void SetBoxIcon()
{
    if (!QApplication::windowIcon().isNull())
        return;
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/tavr2/icons/%1/tavrin2.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

}  // namespace

void PreparePlatform() { StartWebAccessibility(); }

void PlaceMainWindow(QWidget& window, const QPoint&)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(0, 0);
    new TPageFit(&window);
}

std::string ProgramName() { return kPageProgramName; }

void RunModalBox(std::unique_ptr<QMessageBox> box, std::function<void(QAbstractButton*)> closed)
{
    SetBoxIcon();
    // From here the box belongs to Qt: it deletes itself once it has closed.
    QMessageBox* shown = box.release();
    shown->setWindowModality(Qt::ApplicationModal);
    // The program ends with its main window; the box of the start closes before that is shown.
    shown->setAttribute(Qt::WA_QuitOnClose, false);
    QObject::connect(shown, &QDialog::finished, shown, [shown, closed = std::move(closed)] {
        shown->deleteLater();
        Guard([&] { closed(shown->clickedButton()); });
    });
    shown->show();
}

void ShowMainWindow(QWidget& window)
{
    // A box of the start (the list's error) stands alone, as on a desktop, where it holds the
    // start up until it is closed: the window comes once the last such box has closed.
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        QObject::connect(box, &QDialog::finished, &window, Guarded([&window] { ShowMainWindow(window); }),
                         Qt::QueuedConnection);
    else
        window.show();
}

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
