// The end of a start-up measure: the first idle event loop once the window has been painted.
#pragma once

class QWidget;

namespace bench {

// Once the window has had its first paint and the event loop is about to wait for the next
// event, prints "idle_us=<wall clock in microseconds> rss_kb=<peak resident memory>" and
// quits the application.
void QuitOnFirstIdle(QWidget& window);

}  // namespace bench
