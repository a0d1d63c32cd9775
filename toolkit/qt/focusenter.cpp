#include "toolkit/qt/focusenter.h"
#include "toolkit/qt/errorbox.h"

#include <QEvent>
#include <QWidget>

namespace toolkit {

namespace {

class TFocusEnterWatcher final : public QObject {
public:
    TFocusEnterWatcher(QWidget* widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            Guard(m_handler);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

}  // namespace

void OnFocusEnter(QWidget* widget, std::function<void()> handler)
{
    new TFocusEnterWatcher(widget, std::move(handler));  // owned by the widget
}

}  // namespace toolkit
