// The program's own information boxes with the single button OK.
#pragma once

#include <string>

class QWidget;

namespace toolkit {

// Shows a modal information box; CR LF in the text is shown as a line break.
void ShowInformation(QWidget* parent, const std::string& caption, const std::string& text);

}  // namespace toolkit
