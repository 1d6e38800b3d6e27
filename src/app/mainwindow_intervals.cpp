#include "app/mainwindow.h"

namespace app {

// TextViewer.intervalTarget is 0 here, so the dialog works on the slideshow's interval.
void MainWindow::setSlideshowInterval()
{
    context_.registry.showModal(state::WindowId::IntervalDialog);
}

} // namespace app
