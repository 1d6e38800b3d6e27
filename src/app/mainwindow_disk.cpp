// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "system/error.h"
#include "system/mounttable.h"

#include <QShortcut>

namespace app {

// The folder the lists show is watched from the moment it is shown; the drive
// list follows the mount table by itself.
void MainWindow::followTheDisk()
{
    for (QWidget *list : std::initializer_list<QWidget *>{&driveList, &folderList, &fileList})
        list->setAccessibleDescription(ListsKeyDescription);
    folderWatch_.setFolder(folderList.path());
    connect(&folderList, &widgets::DirList::pathChanged, this, [this] { folderWatch_.setFolder(folderList.path()); });
    connect(&folderWatch_, &sys::FolderWatch::changed, this, &MainWindow::showChangesOnDisk);
    auto *rereadKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(rereadKey, &QShortcut::activated, this, &MainWindow::rereadAllLists);
}

// A folder that can no longer be read (removed, or no longer answering)
// leaves the lists as they were, as choosing it again would; nothing is said
// of it unasked, F5 says it of a folder that does not answer.
void MainWindow::showChangesOnDisk()
{
    const QSignalBlocker unasked(&folderList);
    try {
        widgets::rereadLists(folderList, fileList);
    } catch (const sys::Error &) {
    }
}

void MainWindow::rereadAllLists()
{
    sys::MountTable::program().reread();
    driveList.refresh();
    try {
        widgets::rereadLists(folderList, fileList);
    } catch (const sys::Error &) {
        return;
    }
    // The folder may have been made again under its name since it was watched.
    folderWatch_.setFolder(folderList.path());
}

} // namespace app
