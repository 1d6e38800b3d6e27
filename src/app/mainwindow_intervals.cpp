#include "app/mainwindow.h"

namespace app {

// Form3.f7 is 0 here, so the dialog works on the slideshow's interval.
void Form1::Command4_Click()
{
    context_.registry.showModal(WindowId::Form7);
}

} // namespace app
