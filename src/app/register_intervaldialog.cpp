#include "app/windows.h"

#include "dialogs/intervaldialog.h"

namespace app {

void registerForm7(Context &context)
{
    context.registry.setFactory(WindowId::Form7, [&context] { return new dialogs::Form7(context); });
}

} // namespace app
