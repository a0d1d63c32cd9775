#include "toolkit/qt/menubar.h"
#include "toolkit/qt/errorbox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace toolkit {

namespace {

#ifdef _WIN32
constexpr bool kSystemDrawsMenuBars = true;
#else
constexpr bool kSystemDrawsMenuBars = false;
#endif

// F10 opens the bar on Windows, and in the browser, whose pages run on every system, as
// Windows and the Linux desktops open theirs; the desktop on Linux keeps Qt's own keys.
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
constexpr bool kF10OpensMenuBar = true;
#else
constexpr bool kF10OpensMenuBar = false;
#endif

// Qt's menu bar has no public way into its keyboard mode; under a style that navigates the bar
// with Alt, a lone Alt press and release toggles it. F10 plays that to the window, where the
// bar watches for it. A key event holds the modifiers from before its own key, as the system
// reports them: none while Alt goes down, Alt while it comes up.
void PressLoneAlt(QWidget* window)
{
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &release);
}

#ifdef __EMSCRIPTEN__
// A browser reports the modifiers from after a key, Alt already down while Alt goes down, so
// the bar never sees a lone Alt of its own there. This watches for one, and plays it as the
// bar knows it: Alt pressed in the window and let go with no other key nor click between.
class TLoneAlt final : public QObject {
public:
    explicit TLoneAlt(QMenuBar* bar) : QObject(bar), m_window(bar->window()) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const bool alt = key->key() == Qt::Key_Alt && !key->isAutoRepeat();
            if (type == QEvent::KeyPress) {
                // The system's kind of report (Alt not yet down) the bar takes itself.
                m_armed = alt && key->modifiers() == Qt::NoModifier && InWindow();
            } else if (alt && m_armed) {
                m_armed = false;
                Guard([this] { PressLoneAlt(m_window); });
                event->accept();
                return true;
            }
        } else if (type == QEvent::MouseButtonPress || type == QEvent::FocusOut ||
                   (type == QEvent::ActivationChange && watched == m_window)) {
            m_armed = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // An open drop-down menu takes Alt itself: it closes.
    bool InWindow() const
    {
        return QApplication::activeWindow() == m_window && !QApplication::activePopupWidget();
    }

    QWidget* m_window;
    bool m_armed = false;
};
#endif

// The font a widget of that class has when no parent passes it a font of its own: the
// platform's menu fonts, where it has them.
QFont ClassFont(const QWidget* widget)
{
    QFont font = QApplication::font(widget);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

}  // namespace

void FollowSystemMenuBar(QMenuBar* bar)
{
    if (kSystemDrawsMenuBars) {
        bar->setFont(ClassFont(bar));
        for (QAction* action : bar->actions()) {
            if (QMenu* menu = action->menu())
                menu->setFont(ClassFont(menu));
        }
    }
    if (!kF10OpensMenuBar)
        return;
    QWidget* window = bar->window();
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), window);  // owned by the window
    QObject::connect(menuKey, &QShortcut::activated, window, Guarded([window] { PressLoneAlt(window); }));
#ifdef __EMSCRIPTEN__
    new TLoneAlt(bar);  // owned by the bar
#endif
}

}  // namespace toolkit
