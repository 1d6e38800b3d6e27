#include "app/windows.h"

namespace app {

// Form7 is not built yet: the registry has no factory for it.
void registerForm7(Context &) {}

} // namespace app
