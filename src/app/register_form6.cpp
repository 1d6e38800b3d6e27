#include "app/windows.h"

namespace app {

// Form6 is not built yet: the registry has no factory for it.
void registerForm6(Context &) {}

} // namespace app
