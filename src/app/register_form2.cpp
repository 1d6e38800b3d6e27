/*
 * Registers a factory that builds Form2 around Form1's File1, fetching Form1 only when the factory
 * runs.
 */
#include "app/windows.h"

#include "app/form1.h"
#include "dialogs/form2.h"

namespace app {

void registerForm2(Context &context)
{
    context.registry.setFactory(WindowId::Form2, [&context] {
        return new dialogs::Form2(context, context.registry.ensureAs<Form1>(WindowId::Form1)->File1);
    });
}

} // namespace app
