#include "app/windows.h"

#include "app/mainwindow.h"

namespace app {

void registerWindows(Context &context)
{
    registerForm1(context);
    registerForm2(context);
    registerForm3(context);
    registerForm6(context);
    registerForm7(context);
}

void registerForm1(Context &context)
{
    context.registry.setFactory(WindowId::Form1, [&context] { return new Form1(context); });
}

} // namespace app
