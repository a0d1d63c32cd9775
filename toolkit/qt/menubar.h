// FollowSystemMenuBar: a menu bar drawn in the system's menu font and opened by the system's menu key.
#pragma once

class QMenuBar;

namespace toolkit {

// Call once its menus have been added. On Windows the bar and its menus take the system's
// menu font, whatever font the window has. On Windows and in the browser F10 opens the bar
// for the keyboard as Alt does (and leaves it again); in the browser a lone Alt does too,
// which Qt does not see there by itself. On the Linux desktop the bar stays as Qt makes it.
void FollowSystemMenuBar(QMenuBar* bar);

}  // namespace toolkit
