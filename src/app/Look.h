#pragma once

class QApplication;

namespace tavisko {

// The look that every window of the program shares, set once at start before the
// first window opens: hints that show 100 ms after the pointer rests and stay 2 s on
// a yellow ground; the faces the windows ask for mapped to the look-alikes that
// Debian carries, and to the reports' face for Chinese, Japanese and Korean
// characters, so that fontconfig never picks a face by chance; and Qt's own
// texts (standard buttons, context menus) in Dutch like the rest of the program.
// The objects it installs belong to the application.
void applyLook(QApplication &app);

} // namespace tavisko
