#include "firstidle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace bench {

namespace {

// The dispatcher says it is about to block at the start of every pass of the loop, so the
// pass that follows the first paint is the first real idle.
class TFirstIdle : public QObject {
public:
    explicit TFirstIdle(QWidget& window) : QObject(&window)
    {
        window.installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &TFirstIdle::AboutToBlock);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void AboutToBlock()
    {
        if (!m_painted || m_reported)
            return;
        m_reported = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("idle_us=%lld rss_kb=%ld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                    usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool m_painted = false;
    bool m_reported = false;
};

}  // namespace

void QuitOnFirstIdle(QWidget& window) { new TFirstIdle(window); }

}  // namespace bench
