// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/filelists.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/folderprobe.h"
#include "system/mounttable.h"
#include "system/uitext.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <optional>

namespace widgets {

namespace {

// Shows the mounted drives, a chain of folders and a folder's files in three list widgets. DirList
// reads a new folder once, directories and files together, shows the directories and raises
// pathChanged; a FileList tied to it by readWith takes the files of that same read if it is
// pointed at the folder during the signal. Reads that can throw come before path_ or the model is
// touched, so a failed read leaves the list as it was. rereadLists renews both lists in place
// through showFolder and showAgain. FileList finds out whether to raise entrySelected by comparing
// the selection before and after an event.
QString cleanDirectory(const QString &path)
{
    QString cleaned = QDir::cleanPath(QDir(sys::currentFolder()).absoluteFilePath(path));
    return cleaned.isEmpty() ? QStringLiteral("/") : cleaned;
}

// Qt reads a tooltip as markup when it looks like markup: a folder's path is
// shown as it stands, on one line as a plain tooltip is.
QString literalToolTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

// ---- drives ----

DriveList::DriveList(QWidget *parent) : Control<QComboBox>(parent)
{
    setFont(uiFont());
    // Filled before the signals are connected, so the first fill raises no driveChanged.
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::driveChanged);
    connect(&sys::MountTable::program(), &sys::MountTable::changed, this, &DriveList::refresh);
}

// The items show the roots' names; each keeps its root, by its own bytes, as its data.
void DriveList::addDrive(const QString &rootPath)
{
    addItem(sys::displayPath(rootPath), rootPath);
}

QStringList DriveList::roots() const
{
    QStringList listed;
    for (int i = 0; i < count(); ++i)
        listed.append(itemData(i).toString());
    return listed;
}

// Rebuilds the items when the mounted roots differ from the listed ones, which also drops a root
// that setDrive added and the table does not have.
void DriveList::refresh()
{
    const QStringList mounted = sys::MountTable::program().driveRoots();
    if (mounted == roots())
        return;
    // Clearing and refilling a combo box moves its current index, which would raise driveChanged
    // though nobody chose a drive.
    const QSignalBlocker blocker(this);
    const QString current = drive();
    clear();
    for (const QString &root : mounted)
        addDrive(root);
    // With "/" and "/media/usb" listed and the second current, unmounting it leaves "/" as the
    // volume holding that path, so "/" becomes current. A root that is not in the list gives -1,
    // which shows no drive.
    const QString kept = current.isEmpty() ? QStringLiteral("/") : sys::volumeHolding(current, mounted);
    setCurrentIndex(int(mounted.indexOf(kept)));
}

QString DriveList::drive() const
{
    return currentData().toString();
}

void DriveList::setDrive(const QString &rootPath)
{
    int index = int(roots().indexOf(rootPath));
    if (index < 0) {
        addDrive(rootPath);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QString DriveList::driveHolding(const QString &path) const
{
    return sys::volumeHolding(path, roots());
}

// ---- directories ----

class DirModel : public QAbstractListModel {
public:
    struct Entry {
        QString path; // the folder, as the system names it
        QString name; // its own name, as the list shows it
        int depth;
        bool open;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using QAbstractListModel::QAbstractListModel;

    void reset(std::vector<Entry> entries)
    {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }
    [[nodiscard]] const Entry &entry(int row) const { return entries_[size_t(row)]; }
    [[nodiscard]] const std::vector<Entry> &entries() const { return entries_; }
    // Relies on the open chain coming before the closed subdirectories: with "/", "home" and "ann"
    // open and "docs" closed, the first closed row is 3 and the result 2. Without subdirectories
    // it is the last row, and -1 for an empty model.
    [[nodiscard]] int currentRow() const
    {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].open)
                return int(i) - 1;
        }
        return int(entries_.size()) - 1;
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(entries_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(entries_.size()))
            return {};
        const Entry &e = entries_[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return e.name;
        case Qt::ToolTipRole:
            return literalToolTip(sys::displayPath(e.path));
        case Qt::DecorationRole:
            return folderIcon(e.open);
        case Qt::UserRole:
            return e.depth;
        default:
            return {};
        }
    }

private:
    std::vector<Entry> entries_;
};

namespace {
// Indents each directory by its depth, as a tree of the chain.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        // Moves the left edge alone, by 10 pixels a level: an entry at depth 3 starts 30 pixels
        // in.
        indented.rect.adjust(index.data(Qt::UserRole).toInt() * 10, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};
} // namespace

// The list keeps a reference to the probe, which must outlive it; the model and the delegate are
// its children and go with it.
DirList::DirList(QWidget *parent, sys::FolderProbe &probe)
    : Control<QListView>(parent), model_(new DirModel(this)), probe_(probe)
{
    setFont(uiFont());
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::doubleClicked, this, &DirList::enter);
}

// Emits before it throws, so listeners hear of the folder even when the caller swallows the error,
// as enter does.
void DirList::requireAnswer(const QString &folder)
{
    if (!probe_.mayRead(folder)) {
        emit notAnswering(folder);
        throw sys::Error(VESKARIN_UI_TEXT("widgets::FileLists", "没有响应"));
    }
}

void DirList::setPath(const QString &path)
{
    const QString target = cleanDirectory(path);
    requireAnswer(target);
    // Worked out before showFolder overwrites path_. Setting the same folder again rereads just
    // its directories and raises no pathChanged.
    const bool changed = target != path_;
    sys::FolderRead read =
        sys::readFolder(target, changed ? sys::Wanted::FilesAndDirectories : sys::Wanted::Directories);
    showFolder(target, std::move(read.entries.directories), false);
    if (!changed)
        return;
    // Offered only while Change is being raised, and withdrawn however it ends.
    const auto withdraw = qScopeGuard([this] { filesRead_.reset(); });
    // Without a stamp a later change on disk could not be noticed, so the files are not offered
    // and the file list reads the folder itself.
    if (read.stamp)
        filesRead_ = FilesRead{target, *read.stamp, std::move(read.entries)};
    emit pathChanged();
}

// A request for another folder leaves the offer standing; one for the right folder uses it up,
// even when the stamp no longer matches and the caller must read again.
std::optional<sys::DirectoryEntries> DirList::takeFilesRead(const QString &folder)
{
    if (!filesRead_ || filesRead_->folder != folder)
        return std::nullopt;
    std::optional<sys::DirectoryEntries> taken;
    if (sys::stillStamped(folder, filesRead_->stamp))
        taken = std::move(filesRead_->entries);
    filesRead_.reset();
    return taken;
}

// Builds a row for each folder of the chain, then the sorted subdirectories, all one level deeper.
// For "/home/ann" holding "docs" the rows are "/" at depth 0, "/home" at 1, "/home/ann" at 2 and,
// closed, "/home/ann/docs" at 3.
void DirList::showFolder(const QString &folder, QStringList directories, bool keepCursor)
{
    sys::sortNames(directories);
    std::vector<DirModel::Entry> rows;
    QString chain = QStringLiteral("/");
    rows.push_back({chain, chain, 0, true});
    int depth = 1;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain = sys::childPath(chain, part);
        rows.push_back({chain, sys::displayFileName(part), depth++, true});
    }
    for (const QString &name : std::as_const(directories))
        rows.push_back({sys::childPath(folder, name), sys::displayFileName(name), depth, false});
    if (keepCursor && folder == path_ && rows == model_->entries())
        return;
    // Remembered by path, since the reset drops the current index and row numbers may shift.
    const QString cursorOn =
        keepCursor && currentIndex().isValid() ? model_->entry(currentIndex().row()).path : QString();
    const int scrolled = verticalScrollBar()->value();
    path_ = folder;
    model_->reset(std::move(rows));
    int row = model_->currentRow();
    if (!cursorOn.isEmpty()) {
        const std::vector<DirModel::Entry> &shown = model_->entries();
        const auto kept =
            std::find_if(shown.begin(), shown.end(), [&](const DirModel::Entry &e) { return e.path == cursorOn; });
        if (kept != shown.end())
            row = int(kept - shown.begin());
    }
    setCurrentIndex(model_->index(row));
    if (keepCursor) {
        // The scroll bar's range follows the new rows only after a layout; set earlier, the old
        // position could be cut to a stale range.
        doItemsLayout();
        verticalScrollBar()->setValue(scrolled);
    }
}

void DirList::enter(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    try {
        // The path passed is a reference into the model's rows, which the reset replaces; setPath
        // works on its own cleaned copy.
        setPath(model_->entry(index.row()).path);
    } catch (const sys::Error &) {
        QApplication::beep();
    }
}

void DirList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- files ----

class FileModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void reset(QStringList names)
    {
        beginResetModel();
        names_ = std::move(names);
        endResetModel();
    }
    [[nodiscard]] const QStringList &names() const { return names_; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(names_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= names_.size())
            return {};
        // The names stay as the system gives them; only what is drawn and
        // read out is their shown form.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return sys::displayFileName(names_[index.row()]);
        return {};
    }

private:
    QStringList names_;
};

FileList::FileList(QWidget *parent) : Control<QListView>(parent), model_(new FileModel(this))
{
    setFont(uiFont());
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Finishes reading, filtering and sorting before it stores anything. The model reset clears the
// selection without raising entrySelected. The arguments may be the list's own path_ and pattern_,
// as they are from refresh.
void FileList::load(const QString &path, const sys::FilePattern &pattern)
{
    std::optional<sys::DirectoryEntries> entries = readsWith_ ? readsWith_->takeFilesRead(path) : std::nullopt;
    if (!entries) {
        askBeforeReading(path);
        entries = sys::readDirectory(path, sys::Wanted::Files);
    }
    QStringList shown = sys::matchingNames(*entries, pattern);
    sys::sortNames(shown);
    path_ = path;
    pattern_ = pattern;
    model_->reset(std::move(shown));
}

void FileList::askBeforeReading(const QString &path)
{
    // The pointer is null when no directory list was tied to this one or it has been destroyed;
    // the folder is then read without asking.
    if (readsWith_)
        readsWith_->requireAnswer(path);
}

void FileList::showAgain(const sys::DirectoryEntries &entries)
{
    QStringList shown = sys::matchingNames(entries, pattern_);
    sys::sortNames(shown);
    if (shown == model_->names())
        return;
    const QStringList before = model_->names();
    const QModelIndex focused = currentIndex();
    const QString focusedName = focused.isValid() ? before.value(focused.row()) : QString();
    const bool selected = selectedEntry().isValid();
    // A press being held keeps what it opened, so that letting go opens nothing more.
    std::optional<QString> pressedName;
    // Three states: unset when no press is held, empty when the press opened nothing, else the
    // name it opened.
    if (openedByPress_)
        pressedName = openedByPress_->isValid() ? before.value(openedByPress_->row()) : QString();
    const int scrolled = verticalScrollBar()->value();
    model_->reset(std::move(shown));
    const auto rowOf = [&](const QString &name) {
        return name.isEmpty() ? QModelIndex() : model_->index(int(model_->names().indexOf(name)));
    };
    const QModelIndex keptFocus = rowOf(focusedName);
    // Goes through the selection model so that an entry that was only focused stays unselected:
    // NoUpdate moves the focus alone.
    if (keptFocus.isValid())
        selectionModel()->setCurrentIndex(keptFocus, selected ? QItemSelectionModel::ClearAndSelect
                                                              : QItemSelectionModel::NoUpdate);
    if (pressedName)
        openedByPress_ = QPersistentModelIndex(rowOf(*pressedName));
    doItemsLayout();
    verticalScrollBar()->setValue(scrolled);
}

void FileList::setPath(const QString &path)
{
    load(cleanDirectory(path), pattern_);
}

// Parsing comes first, so a pattern that cannot be used leaves the old one in place. While the
// list has no folder, the pattern is just kept for the first load.
void FileList::setPattern(const QString &pattern)
{
    const sys::FilePattern parsed(pattern);
    if (path_.isEmpty()) {
        pattern_ = parsed;
        return;
    }
    load(path_, parsed);
}

void rereadLists(DirList &folders, FileList &files)
{
    const QString folder = folders.path();
    if (folder.isEmpty())
        return;
    folders.requireAnswer(folder);
    const bool together = files.path() == folder;
    sys::FolderRead read =
        sys::readFolder(folder, together ? sys::Wanted::FilesAndDirectories : sys::Wanted::Directories);
    // Both folders are read before either list is touched, so an error from the second read does
    // not leave one list renewed and the other old.
    std::optional<sys::DirectoryEntries> otherFiles;
    if (!together && !files.path().isEmpty()) {
        folders.requireAnswer(files.path());
        otherFiles = sys::readDirectory(files.path(), sys::Wanted::Files);
    }
    folders.showFolder(folder, std::move(read.entries.directories), true);
    if (together)
        files.showAgain(read.entries);
    else if (otherFiles)
        files.showAgain(*otherFiles);
}

void FileList::refresh()
{
    if (!path_.isEmpty())
        load(path_, pattern_);
}

QString FileList::selectedName() const
{
    const QModelIndex selected = selectedEntry();
    return selected.isValid() ? model_->names().value(selected.row()) : QString();
}

// The order of the tests matters: an existing directory is opened even if its name has a "*", then
// "*.txt" becomes the pattern, and what remains is looked up as a file. Relative names start from
// the list's folder, or from the current folder while the list has none.
void FileList::selectFile(const QString &name)
{
    const QString full = QDir(path_.isEmpty() ? sys::currentFolder() : path_).absoluteFilePath(name);
    if (sys::isDirectory(full)) {
        setPath(full);
        return;
    }
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        setPattern(name);
        return;
    }
    selectFileNamed(name);
}

void FileList::selectFileNamed(const QString &name)
{
    const QFileInfo info(QDir(path_.isEmpty() ? sys::currentFolder() : path_).absoluteFilePath(name));
    // For "docs/a.txt" with "/home/ann" shown, the list moves to "/home/ann/docs" and looks for
    // "a.txt". It stays there when the name is missing.
    if (info.absolutePath() != path_)
        setPath(info.absolutePath());
    const int row = int(model_->names().indexOf(info.fileName()));
    // The names are already filtered, so a file that exists but does not match the pattern is not
    // found either.
    if (row < 0)
        throw sys::Error(VESKARIN_UI_TEXT("widgets::FileLists", "文件未找到"));
    setCurrentRow(row);
}

int FileList::count() const
{
    return int(model_->names().size());
}
int FileList::currentRow() const
{
    const QModelIndex selected = selectedEntry();
    return selected.isValid() ? selected.row() : -1;
}
QString FileList::itemText(int index) const
{
    return model_->names().value(index);
}

// A negative index clears the selection. Setting the row already selected raises nothing, since
// clickIfSelectionMoved sees no change.
void FileList::setCurrentRow(int index)
{
    const QPersistentModelIndex before = selectedEntry();
    setCurrentIndex(index < 0 ? QModelIndex() : model_->index(index));
    clickIfSelectionMoved(before);
}

// Qt makes the first entry current when the focus comes in by the keyboard or
// with the window, without selecting it: such an entry is only focused.
QModelIndex FileList::selectedEntry() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current : QModelIndex();
}

void FileList::clickIfSelectionMoved(const QPersistentModelIndex &before)
{
    const QModelIndex after = selectedEntry();
    if (after.isValid() && after != before)
        emit entrySelected();
}

// A plain move that ends on the entry Qt only focused (Home or Page Up while
// the first entry has the focus) selects it, as a move to any other entry does.
void FileList::selectFocusedEntryAfterMove(const QKeyEvent &event)
{
    static constexpr std::array<int, 6> MoveKeys{Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                                 Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    // Arrows from the keypad carry KeypadModifier and still count as plain.
    const bool plainMove = std::find(MoveKeys.begin(), MoveKeys.end(), event.key()) != MoveKeys.end() &&
                           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const QModelIndex current = currentIndex();
    if (plainMove && current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base class moves the selection; the key's whole effect is compared once at
    // the end, so it raises entrySelected at most once.
    const QPersistentModelIndex before = selectedEntry();
    QListView::keyPressEvent(event);
    selectFocusedEntryAfterMove(*event);
    clickIfSelectionMoved(before);
}

// A name's first character composed by an input method searches the list as a typed letter does.
void FileList::inputMethodEvent(QInputMethodEvent *event)
{
    const QPersistentModelIndex before = selectedEntry();
    QListView::inputMethodEvent(event);
    clickIfSelectionMoved(before);
}

void FileList::mousePressEvent(QMouseEvent *event)
{
    // The other buttons neither select nor open: the entry under them may be a
    // program, and the user only asked for a menu or a paste.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPersistentModelIndex before = selectedEntry();
    const QModelIndex pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
    const QModelIndex after = selectedEntry();
    // Stored before the signal, so that a reread started by a listener finds the press and carries
    // it over to the new rows.
    openedByPress_ = after;
    // A press on the entry already selected is a selection too.
    if (after.isValid() && (after != before || after == pressed))
        emit entrySelected();
}

// A left drag moves the selection over the entries passed; only the entry
// where it ends is opened, once the button is let go.
void FileList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !openedByPress_)
        return;
    // After a press on row 2 and a drag to row 4, the press has raised entrySelected for 2 and the
    // release raises it once for 4. Dragging back to 2 raises nothing more.
    const QPersistentModelIndex opened = *openedByPress_;
    openedByPress_.reset();
    clickIfSelectionMoved(opened);
}

} // namespace widgets
