// How the launcher tells the user that it cannot start the quiz.
#pragma once

#include <string>

namespace launcher {

// Writes the message to standard error and, where there is a display, shows it in an error box.
void ReportError(int argc, char* argv[], const std::string& message);

}  // namespace launcher
