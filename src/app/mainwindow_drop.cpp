// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "system/droppedurls.h"
#include "system/error.h"
#include "system/filenames.h"

#include <QDropEvent>
#include <QMimeData>

namespace app {

namespace {

// Files and folders come as URLs; text alone is nothing to show here.
bool takeUrls(QDropEvent &event)
{
    if (!event.mimeData()->hasUrls())
        return false;
    // Copied, never moved: a move would have the program the file comes
    // from delete it.
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    takeUrls(*event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    takeUrls(*event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!takeUrls(*event))
        return;
    // Shown once the drop is over, so that a message does not keep the other
    // program waiting for the drop's end.
    if (const std::optional<sys::DroppedUrl> url = sys::firstDroppedUrl(*event->mimeData()))
        QMetaObject::invokeMethod(
            this, [this, dropped = *url] { showDropped(dropped); }, Qt::QueuedConnection);
}

void MainWindow::showDropped(const sys::DroppedUrl &url)
{
    if (url.localPath.isEmpty())
        context_.boxes.show(DroppedUrlNotLocal.arg(url.shown), widgets::mb::OkOnly);
    else
        showDroppedPath(url.localPath);
}

void MainWindow::showDroppedPath(const QString &path)
{
    // Looked at only once it answers, where it might not: a share that is
    // gone would otherwise hold the window.
    try {
        folderList.requireAnswer(path);
    } catch (const sys::Error &) {
        return;
    }
    const PlaceMessages messages{DroppedPathNotFound, DroppedPathUnreadable, DroppedFileNotListed};
    const StartPlace place = startPlaceFor(path, sys::currentFolder(), messages);
    if (place.problem.isEmpty() && !showInLists(place.folder))
        return;
    openStartPlace(context_, place, messages);
}

bool MainWindow::showInLists(const QString &folder)
{
    const QString shownBefore = folderList.path();
    try {
        folderList.setPath(folder);
        // A file made a moment ago may not be listed yet (the watch shows it
        // within a second): the folder already shown is read again.
        if (folderList.path() == shownBefore)
            fileList.refresh();
    } catch (const sys::Error &) {
        // A folder that does not answer has said so; the lists stay as they were.
        return false;
    }
    const QSignalBlocker blockDrive(&driveList);
    driveList.setDrive(driveList.driveHolding(folderList.path()));
    return true;
}

} // namespace app
