#include "app/program.h"

#include "app/recovery.h"
#include "app/startup.h"
#include "app/windows.h"

#include <QApplication>
#include <QTimer>

namespace app {

Program::Program(QApplication &application) : context_(boxes_, platform_), ending_(context_)
{
    prepareApplication(application);
    registerWindows(context_);
    ending_.watchSession(application);
    context_.registry.ensure(state::WindowId::MainWindow);
    // Asked once the main window is up and the event loop runs.
    QTimer::singleShot(0, &ending_, [this] { offerRecoveryCopies(context_); });
}

} // namespace app
