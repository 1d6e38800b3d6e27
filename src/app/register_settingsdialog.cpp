#include "app/windows.h"

#include "app/mainwindow.h"
#include "dialogs/settingsdialog.h"

namespace app {

void registerForm2(Context &context)
{
    context.registry.setFactory(WindowId::Form2, [&context] {
        return new dialogs::Form2(context, context.registry.ensureAs<Form1>(WindowId::Form1)->File1);
    });
}

} // namespace app
