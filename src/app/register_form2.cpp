#include "app/windows.h"

namespace app {

// Form2 is not built yet: the registry has no factory for it.
void registerForm2(Context &) {}

} // namespace app
