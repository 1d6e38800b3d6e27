// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textviewer.h"

#include "harness.h"
#include "support/controls.h"

#include <QCoreApplication>

#include <stdexcept>

namespace bench {

// Drives the text viewer through the window registry and times it in two stages: openAndShow ends
// at the first painted screen, and waitUntilLoaded then runs events until the text box stops
// loading. The viewer is looked up by its id for each use instead of being stored between calls. A
// viewer that stays open or loads for too long ends in a runtime_error.
text::TextViewer *TextViewer::textViewer() const
{
    return program_.context().registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
}

void TextViewer::close()
{
    unloadWindow(program_.context(), state::WindowId::TextViewer);
}

double TextViewer::openAndShow(const QString &path)
{
    close();
    if (textViewer())
        throw std::runtime_error("the text viewer did not close");
    state::Context &context = program_.context();
    context.state.mainWindow.clickedPath = path;
    const double start = now();
    auto *viewer = context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
    viewer->loadClickedFile();
    context.registry.showModeless(state::WindowId::TextViewer);
    waitUntilExposed(*viewer);
    // repaint() paints before it returns, which puts the paint inside the measured time.
    testing::controls(viewer).textBox.viewport()->repaint();
    return now() - start;
}

} // namespace bench

namespace bench {

double TextViewer::waitUntilLoaded()
{
    constexpr double Patience = 120.0;
    const double start = now();
    // Looked up again on each turn, because events run below may close the viewer; that ends the
    // loop too.
    while (textViewer() && testing::controls(textViewer()).textBox.loading()) {
        if (now() - start > Patience)
            throw std::runtime_error("the text viewer did not finish loading");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return now() - start;
}

} // namespace bench
