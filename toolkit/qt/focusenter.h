// OnFocusEnter: calls a handler whenever a widget takes the keyboard focus.
#pragma once

#include <functional>

class QWidget;

namespace toolkit {

// The handler runs through Guard. The watcher lives as a child of the widget.
void OnFocusEnter(QWidget* widget, std::function<void()> handler);

}  // namespace toolkit
