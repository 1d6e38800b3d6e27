// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh program with scripted message boxes and outside services, and the
// user's moves on its main window.

#include "app/mainwindow.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/panes.h"
#include "support/watchdog.h"
#include "text/textviewer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing {

// A click in a child that has not answered by then hangs: a refused picture
// being decoded after all, or a read that waits for ever.
constexpr int ClickWatchdogMs = hangLimitMs(60000);

struct Program {
    TestContext t;
    app::MainWindow &form = *t.mainWindow();
    state::ProgramState &state = t.context.state;

    [[nodiscard]] text::TextViewer *viewer() const
    {
        return t.context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    }
    [[nodiscard]] bool viewerShown() const { return viewer() && viewer()->isVisible(); }

    // Shows the folder in the lists; false when the directory list refuses it.
    bool openFolder(const QString &path)
    {
        try {
            controls(form).folderList.setPath(path);
        } catch (const std::exception &) {
            return false;
        }
        return controls(form).fileList.path() == controls(form).folderList.path();
    }

    [[nodiscard]] int rowOf(const QString &name) const
    {
        for (int row = 0; row < controls(form).fileList.count(); ++row) {
            if (controls(form).fileList.itemText(row) == name)
                return row;
        }
        return -1;
    }

    // Selects the entry as a click in the file list does, and waits for the
    // picture it decodes; the time it took, or -1 when the list has no such
    // entry or the decode never ended.
    qint64 click(const QString &name)
    {
        const int row = rowOf(name);
        if (row < 0)
            return -1;
        controls(form).fileList.setCurrentRow(-1);
        QElapsedTimer clock;
        clock.start();
        controls(form).fileList.setCurrentRow(row);
        if (!decodesDone(form))
            return -1;
        return clock.elapsed();
    }

    // Closes the viewer as its close button does, and lets Qt delete it.
    void closeViewer()
    {
        if (text::TextViewer *open = viewer())
            open->closeFile();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace testing
