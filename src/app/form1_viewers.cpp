#include "app/form1.h"

namespace app {

// The clipboard viewer, the full-screen view and the settings dialog: not built yet.
void Form1::Command1_Click() {}
void Form1::image1_MouseDown(int) {}
void Form1::Command3_Click() {}
void Form1::Command5_Click() {}

} // namespace app
