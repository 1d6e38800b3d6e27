#pragma once

#include "app/state/context.h"

class QApplication;

namespace app {

// The whole program as it starts: process-wide set-up, the real outside
// services, every window registered and the main window loaded. The run
// itself is the application's event loop.
class Program {
public:
    explicit Program(QApplication &application);

private:
    runtime::QtMessageBoxes boxes_;
    runtime::QtPlatform platform_;
    Context context_;
};

} // namespace app
