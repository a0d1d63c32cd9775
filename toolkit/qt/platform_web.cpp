#include "toolkit/qt/platform.h"
#include "toolkit/qt/webaccessibility.h"

#include "toolkit/qt/errorbox.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

// The icon's engine reads its images only once they are asked for; the one that reads them
// belongs to Qt's private headers.
#include <QtGui/private/qicon_p.h>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/val.h>

#include <cstdlib>
#include <string>
#include <utility>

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

// Only the boxes' title bars show the quiz's icon in the browser: reading its images on the way
// to the window's first frame would hold that frame up for nothing.
class TLazyIconEngine final : public QPixmapIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Load();
        QPixmapIconEngine::paint(painter, rect, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Load();
        return QPixmapIconEngine::pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        Load();
        return QPixmapIconEngine::scaledPixmap(size, mode, state, scale);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Load();
        return QPixmapIconEngine::actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        Load();
        return QPixmapIconEngine::availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new TLazyIconEngine(*this); }

private:
    void Load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        for (int size : kIconSizes)
            addFile(QStringLiteral(":/tavr2/icons/%1/tavrin2.png").arg(size), QSize(size, size), QIcon::Normal,
                    QIcon::Off);
    }

    bool m_loaded = false;
};

}  // namespace

void PreparePlatform()
{
    QApplication::setWindowIcon(QIcon(new TLazyIconEngine));
    StartWebAccessibility();
}

void PlaceMainWindow(QWidget& window, const QPoint&)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(0, 0);
    new TPageFit(&window);
}

void AfterFirstFrame(std::function<void()> work)
{
    struct TWaiting {
        std::function<void()> work;
        int frames = 0;
    };
    // The first animation frame to come draws the window; the second comes once it is shown.
    emscripten_request_animation_frame_loop(
        [](double, void* data) -> EM_BOOL {
            auto* waiting = static_cast<TWaiting*>(data);
            if (++waiting->frames < 2)
                return EM_TRUE;
            QTimer::singleShot(0, qApp, Guarded(std::move(waiting->work)));
            delete waiting;
            return EM_FALSE;
        },
        new TWaiting{std::move(work)});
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
