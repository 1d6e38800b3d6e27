#pragma once

class QApplication;

namespace app {

// Process-wide set-up before any window: Qt's Chinese translation, the
// default font, the picture size limit.
void prepareApplication(QApplication &application);

} // namespace app
