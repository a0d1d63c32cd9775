// The error box for errors that escape a handler, and the guard that binds every handler.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace toolkit {

// The text of the error box: the message with a full stop unless it ends in one, an empty
// line and the two lines that tell what OK and Abort do.
std::string ErrorBoxText(const std::string& message);

// The caption of the error box: the program file's name without folder and extension.
std::string ErrorBoxCaption();

// Shows the error box for the message. OK (also Escape and the close button) returns;
// Abort ends the program at once with exit status 0.
void ShowErrorBox(const std::string& message);

// Runs the handler; an error that escapes it is reported in the error box, so that no
// exception crosses a Qt frame.
void Guard(const std::function<void()>& handler);

// Wraps a handler so that every call of it runs through Guard.
template <typename Handler>
auto Guarded(Handler handler)
{
    return [handler] { Guard(handler); };
}

// How many error boxes have been shown so far in this process.
int ErrorBoxesShown();

}  // namespace toolkit
