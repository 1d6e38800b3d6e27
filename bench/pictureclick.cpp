// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureclick.h"

#include "harness.h"
#include "support/controls.h"
#include "system/convert.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <stdexcept>

namespace bench {

PictureClick::PictureClick(Program &program, const QString &path, bool knownToClick)
    : program_(program), path_(path), paints_(new PaintCounter(testing::controls(program.mainWindow()).picture))
{
    app::MainWindow &form = program_.mainWindow();
    const QFileInfo info(path_);
    testing::controls(form).folderList.setPath(info.absolutePath());
    // The folder may have been listed before the file was generated into it.
    testing::controls(form).fileList.refresh();
    settle();
    for (int i = 0; i < testing::controls(form).fileList.count(); ++i) {
        if (testing::controls(form).fileList.itemText(i) == info.fileName())
            row_ = i;
    }
    if (row_ < 0)
        throw std::runtime_error("the file list does not show " + path_.toStdString());
    throughClick_ = knownToClick || clickLoadsPictures();
}

QString PictureClick::route() const
{
    return throughClick_ ? QStringLiteral("openSelectedFile") : QStringLiteral("loadPictureFile");
}

// The list says that an entry was selected as a click would (entrySelected),
// which would start a decode beside the one measured: both are silenced.
void PictureClick::selectWithoutClick()
{
    app::MainWindow &form = program_.mainWindow();
    const QSignalBlocker listBlocker(testing::controls(form).fileList);
    const QSignalBlocker selectionBlocker(testing::controls(form).fileList.selectionModel());
    testing::controls(form).fileList.setCurrentRow(row_);
}

bool PictureClick::clickLoadsPictures()
{
    app::MainWindow &form = program_.mainWindow();
    testing::controls(form).picture.setPicture(QImage());
    selectWithoutClick();
    program_.boxes().prompts.clear();
    form.openSelectedFile();
    waitForDecodes(form);
    settle();
    const bool loaded = !testing::controls(form).picture.picture().isNull() && program_.boxes().prompts.isEmpty();
    // A click that took another road may have opened the text viewer.
    unloadWindow(program_.context(), state::WindowId::TextViewer);
    return loaded;
}

// Until the picture has come from its worker.
void PictureClick::clickOrLoad()
{
    app::MainWindow &form = program_.mainWindow();
    if (throughClick_)
        form.openSelectedFile();
    else
        form.picturePane().loadPictureFile(path_, [](const std::exception_ptr &) {});
    if (!waitForDecodes(form))
        problem_ = QStringLiteral("the picture was not decoded within a minute");
}

double PictureClick::openAndPaint(bool fit, bool emptyFirst)
{
    app::MainWindow &form = program_.mainWindow();
    program_.context().state.settings.fitLargePictures = fit ? true : false;
    if (emptyFirst)
        testing::controls(form).picture.setPicture(QImage());
    selectWithoutClick();
    settle();
    program_.boxes().prompts.clear();
    const int paintsBefore = paints_->count();

    const double start = now();
    clickOrLoad();
    testing::controls(form).pane.repaint();
    const double seconds = now() - start;

    if (paints_->count() == paintsBefore)
        problem_ = QStringLiteral("the picture was not painted");
    if (!program_.boxes().prompts.isEmpty())
        problem_ = QStringLiteral("a message was shown: ") + program_.boxes().prompts.join(QStringLiteral(" / "));
    if (testing::controls(form).picture.picture().isNull())
        problem_ = QStringLiteral("no picture was loaded");
    return seconds;
}

} // namespace bench
