#include "app/windows.h"

namespace app {

// Form3 is not built yet: the registry has no factory for it.
void registerForm3(Context &) {}

} // namespace app
