// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/folderreading.h"
#include "system/pattern.h"
#include "widgets/twips.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace sys {
class FolderProbe;
}

namespace widgets {

// The drive list: the mounted volumes of the program's mount table, "/"
// first, following the table as volumes come and go. Change is raised when
// another drive is chosen, never by the table: the drive chosen stays while it
// is mounted, and one that goes gives way to the volume that now holds its
// folder, the lists staying where they are.
class DriveList : public Control<QComboBox> {
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent);
    [[nodiscard]] QString drive() const;
    void setDrive(const QString &rootPath);
    // The listed drive that holds `path`.
    [[nodiscard]] QString driveHolding(const QString &path) const;
    void refresh();

signals:
    void driveChanged();

private:
    [[nodiscard]] QStringList roots() const;
    void addDrive(const QString &rootPath);
};

class DirModel;
class FileList;

// The directory list: the chain of directories from the root down to the
// current one, then the current directory's subdirectories. A double-click or
// Enter on an entry makes it the current directory. Change is raised whenever
// the current directory changes. The pass that reads a new current directory
// reads its files too: a file list that reads with this list (readWith),
// pointed at that directory while Change is being raised, takes them instead
// of reading the directory a second time, unless the directory has changed on
// disk since. A folder of a volume that
// might not answer (mayHang) is read only once it has answered within a
// bounded wait (FolderProbe): one on a file system that hangs raises
// NotAnswering instead, and the list stays as it was.
class DirList : public Control<QListView> {
    Q_OBJECT
public:
    // Asks `probe` before it reads a folder.
    DirList(QWidget *parent, sys::FolderProbe &probe);
    [[nodiscard]] QString path() const { return path_; }
    // Throws Error when the path is no directory that can be read, or one that
    // does not answer; the list is then unchanged.
    void setPath(const QString &path);
    // Throws Error, after raising NotAnswering, for a path on a file system
    // that might hang (mayHang) and does not answer within a bounded wait.
    void requireAnswer(const QString &folder);
    // The files the pass that made `folder` current read, while Change is
    // being raised and the folder has not changed on disk since: taken once.
    [[nodiscard]] std::optional<sys::DirectoryEntries> takeFilesRead(const QString &folder);

signals:
    void pathChanged();
    void notAnswering(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend void rereadLists(DirList &folders, FileList &files);
    void enter(const QModelIndex &index);
    // Shows `folder`'s chain and subdirectories; the cursor goes to the folder
    // itself, or stays on the folder it was on when that is still listed.
    void showFolder(const QString &folder, QStringList directories, bool keepCursor);
    // What the pass that made the current directory current read of its
    // files, while Change is being raised.
    struct FilesRead {
        QString folder;
        sys::FolderStamp stamp;
        sys::DirectoryEntries entries;
    };
    DirModel *model_;
    sys::FolderProbe &probe_;
    QString path_;
    std::optional<FilesRead> filesRead_;
};

class FileModel;

// The file list: the ordinary files of one directory (hidden ones too) that
// match the pattern, sorted by name. Click is raised whenever the user selects
// an entry: a left press (also on the entry already selected) or the end of a
// left drag, a selection key (arrows, Home, End, Page Up/Down, Space, a name's
// first letters), or the program setting the current row or selecting a file. Focus moving
// into the list, a new folder or pattern, and the other mouse buttons select
// nothing and raise nothing.
class FileList : public Control<QListView> {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent);
    // Takes the files that `folders` read when it made the folder this list
    // is pointed at current (DirList::takeFilesRead), and asks the folder's
    // file system as `folders` does (DirList::requireAnswer) before it reads
    // a folder itself.
    void readWith(DirList &folders) { readsWith_ = &folders; }
    [[nodiscard]] QString path() const { return path_; }
    // Throws Error when the directory cannot be read or does not answer; the
    // list is then unchanged.
    void setPath(const QString &path);
    [[nodiscard]] QString pattern() const { return pattern_.text(); }
    // Throws Error when the list cannot use the pattern, or cannot read its
    // folder again (one that does not answer too); the list is then unchanged.
    void setPattern(const QString &pattern);
    // The selected name alone, "" when nothing is selected (the entry that
    // merely has the keyboard focus is not selected).
    [[nodiscard]] QString selectedName() const;
    // A directory given as the file name changes the list's directory (keeping
    // its pattern); a name with wildcards becomes the pattern; a file name is selected.
    void selectFile(const QString &name);
    // Selects the file of exactly this name, "*" and "?" being part of it, in
    // the list's folder or, for a path, in the folder the path names (which
    // the list then shows). Throws Error when the list does not show it.
    void selectFileNamed(const QString &name);
    [[nodiscard]] int count() const;
    [[nodiscard]] int currentRow() const;
    void setCurrentRow(int index);
    [[nodiscard]] QString itemText(int index) const;
    void refresh();

signals:
    void entrySelected();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend void rereadLists(DirList &folders, FileList &files);
    void load(const QString &path, const sys::FilePattern &pattern);
    // Throws Error, after the directory list raised NotAnswering, for a
    // folder that does not answer.
    void askBeforeReading(const QString &path);
    // Shows the matching names of the list's folder as read again: the
    // selected and the focused entry stay on their names where these are still
    // listed, the view stays where it was scrolled, and no Click is raised.
    void showAgain(const sys::DirectoryEntries &entries);
    [[nodiscard]] QModelIndex selectedEntry() const;
    void selectFocusedEntryAfterMove(const QKeyEvent &event);
    void clickIfSelectionMoved(const QPersistentModelIndex &before);
    FileModel *model_;
    // What the left press being held opened; unset between presses.
    std::optional<QPersistentModelIndex> openedByPress_;
    QString path_;
    sys::FilePattern pattern_;
    QPointer<DirList> readsWith_;
};

// Reads the folder the directory list shows again, as it now is on disk, and
// the file list's too, in one pass when they are the same folder: what other
// programs added, removed or renamed shows, no Change or Click is raised, and
// the entries chosen stay where their names are still listed. Throws Error
// (after NotAnswering for a folder that does not answer) when the folder can
// no longer be read; the lists are then as they were.
void rereadLists(DirList &folders, FileList &files);

} // namespace widgets
