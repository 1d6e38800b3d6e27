#include "app/form1.h"

namespace app {

// Opening a clicked file by its type: not built yet.
void Form1::File1_Click() {}

} // namespace app
