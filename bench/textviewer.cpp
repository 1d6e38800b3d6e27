#include "textviewer.h"

#include "harness.h"

#include <QCoreApplication>

#include <stdexcept>

namespace bench {

text::Form3 *TextViewer::form3() const
{
    return program_.context().registry.existingAs<text::Form3>(app::WindowId::Form3);
}

void TextViewer::close()
{
    unloadWindow(program_.context(), app::WindowId::Form3);
}

double TextViewer::openAndShow(const QString &path)
{
    close();
    if (form3())
        throw std::runtime_error("the text viewer did not close");
    app::Context &context = program_.context();
    context.state.form1.filep = path;
    const double start = now();
    auto *viewer = context.registry.ensureAs<text::Form3>(app::WindowId::Form3);
    viewer->tt();
    context.registry.showModeless(app::WindowId::Form3);
    waitUntilExposed(*viewer);
    viewer->text1.viewport()->repaint();
    return now() - start;
}

} // namespace bench

namespace bench {

double TextViewer::waitUntilLoaded()
{
    constexpr double Patience = 120.0;
    const double start = now();
    while (form3() && form3()->text1.loading()) {
        if (now() - start > Patience)
            throw std::runtime_error("the text viewer did not finish loading");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return now() - start;
}

} // namespace bench
