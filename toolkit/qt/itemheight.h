// SetItemHeight: one fixed height for the items of a pick list's opened list, under any style.
#pragma once

class QComboBox;

namespace toolkit {

// The style still draws the items; only their height is fixed. The wrapper delegate lives as
// a child of the box.
void SetItemHeight(QComboBox* box, int pixels);

}  // namespace toolkit
