#include "app/form1.h"

namespace app {

// The interval dialog: not built yet.
void Form1::Command4_Click() {}

} // namespace app
