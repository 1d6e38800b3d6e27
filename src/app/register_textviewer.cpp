#include "app/windows.h"

#include "text/textviewer.h"

namespace app {

void registerForm3(Context &context)
{
    context.registry.setFactory(WindowId::Form3, [&context] { return new text::Form3(context); });
}

} // namespace app
