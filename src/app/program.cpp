#include "app/program.h"

#include "app/startup.h"
#include "app/windows.h"

namespace app {

Program::Program(QApplication &application) : context_(boxes_, platform_)
{
    prepareApplication(application);
    registerWindows(context_);
    context_.registry.ensure(WindowId::Form1);
}

} // namespace app
