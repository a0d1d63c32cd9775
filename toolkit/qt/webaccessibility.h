// The windows in the browser's accessibility tree: hidden page elements that mirror the widgets.
#pragma once

namespace toolkit {

// Starts mirroring the accessible interfaces of the visible windows into hidden elements inside
// the page's canvas, which the browser hands to screen readers: their roles, names, values and
// states, the keyboard focus, and changes of the texts beside the focus in a live region. The
// elements are made once a window is shown. Call it once, right after the application object.
void StartWebAccessibility();

}  // namespace toolkit
