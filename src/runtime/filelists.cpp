/*
 * Fills three linked-in-style pickers, for volumes, directories and files, from what the system
 * reports. The directory and file lists share one path: readDirectory collects names, sortNames
 * orders them, and a small model takes them over in a single reset. Both read the new directory
 * before changing any state, so an Error from reading leaves the old contents standing. A change
 * of drive or directory is announced by Change, a choice of file by Click.
 */
#include "runtime/filelists.h"

#include "runtime/error.h"
#include "runtime/filenames.h"
#include "runtime/files.h"
#include "runtime/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace runtime {

namespace {

// Resolves a relative path against the current directory and folds "." and ".." as text, without
// following links: "/a/b/../c" becomes "/a/c".
QString cleanDirectory(const QString &path)
{
    QString cleaned = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    return cleaned.isEmpty() ? QStringLiteral("/") : cleaned;
}

// The root already ends in a slash, so "/" and "usr" give "/usr" rather than "//usr".
QString childPath(const QString &directory, const QString &name)
{
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

} // namespace

// Fills only the list that was asked for, in the order readdir gives. Names starting with a dot
// are kept among files but left out of directories.
DirectoryEntries readDirectory(const QString &path, Wanted wanted)
{
    DIR *dir = opendir(encodeFileName(path).constData());
    if (!dir)
        throw Error(QStringLiteral("路径未找到"));
    DirectoryEntries entries;
    const int fd = dirfd(dir);
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        // An entry known to be a regular file can be dropped here without the cost of a stat.
        if (wanted == Wanted::Directories && type == DT_REG)
            continue;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            // Fails for a dangling link or an entry that has just vanished; such a name is skipped
            // and the reading goes on.
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG && wanted == Wanted::Files)
            entries.files.append(decodeFileName(name));
        else if (type == DT_DIR && name[0] != '.' && wanted == Wanted::Directories)
            entries.directories.append(decodeFileName(name));
    }
    closedir(dir);
    return entries;
}

// Sorts in place without regard to case. The strings are moved out into the keyed vector and moved
// back in order, so names holds empty shells in between.
void sortNames(QStringList &names)
{
    // Fold each name once rather than in every comparison.
    struct Keyed {
        QString folded;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString &name : names) {
        QString folded = name.toCaseFolded();
        keyed.push_back({std::move(folded), std::move(name)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int folded = QString::compare(a.folded, b.folded, Qt::CaseSensitive);
        // Names that differ only in case fold alike; comparing the originals gives them a fixed
        // order, "B" before "b".
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        names[qsizetype(i)] = std::move(keyed[i].name);
}

// ---- drives ----

DriveList::DriveList(QWidget *parent) : Control<QComboBox>(parent)
{
    setFont(uiFont());
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

void DriveList::refresh()
{
    QStringList roots{QStringLiteral("/")};
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        const QString root = volume.rootPath();
        if (!roots.contains(root) && volume.isValid())
            roots.append(root);
    }
    // The root stays out of the sort so that it keeps row 0, the row chosen when the former drive
    // is gone.
    std::sort(roots.begin() + 1, roots.end());
    // clear() and addItems() move the current index; blocking keeps Change from firing for those
    // steps. It also stays silent when the selection falls back to the root.
    const QSignalBlocker blocker(this);
    // Must be read before clear() empties the box.
    const QString current = Drive();
    clear();
    addItems(roots);
    const int index = findText(current);
    setCurrentIndex(index >= 0 ? index : 0);
}

QString DriveList::Drive() const
{
    return currentText();
}

// A path that is not in the box is added rather than refused. It stays until the next refresh(),
// which rebuilds the box from the mounted volumes.
void DriveList::setDrive(const QString &rootPath)
{
    int index = findText(rootPath);
    if (index < 0) {
        addItem(rootPath);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

// ---- directories ----

class DirModel : public QAbstractListModel {
public:
    // One row: open marks the chain from the root down to the shown directory, and closed rows are
    // its subdirectories, all at one depth.
    struct Entry {
        QString path;
        QString name;
        int depth;
        bool open;
    };
    using QAbstractListModel::QAbstractListModel;

    // A reset makes the view drop its current index, so the caller has to choose a row again
    // afterwards.
    void reset(std::vector<Entry> entries)
    {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }
    [[nodiscard]] const Entry &entry(int row) const { return entries_[size_t(row)]; }
    // Relies on the open rows coming first: the last of them is the shown directory. With "/",
    // "home" and "docs" open and row 3 closed, the result is 2; an empty model gives -1.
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
            return e.path;
        case Qt::DecorationRole:
            return QApplication::style()->standardIcon(e.open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        // Hands the depth to IndentDelegate, which reads it back through this role.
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
        // Ten pixels a level, so a row at depth 3 starts 30 pixels further right.
        indented.rect.adjust(index.data(Qt::UserRole).toInt() * 10, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};
} // namespace

DirList::DirList(QWidget *parent) : Control<QListView>(parent), model_(new DirModel(this))
{
    setFont(uiFont());
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::doubleClicked, this, &DirList::enter);
}

// For "/usr/share" the rows are "/" at depth 0, "usr" at 1, "share" at 2, then the subdirectories,
// closed, at 3. Throws Error when the directory cannot be opened.
void DirList::setPath(const QString &path)
{
    const QString target = cleanDirectory(path);
    DirectoryEntries entries = readDirectory(target, Wanted::Directories);
    sortNames(entries.directories);
    std::vector<DirModel::Entry> rows;
    QString chain = QStringLiteral("/");
    rows.push_back({chain, chain, 0, true});
    int depth = 1;
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain = childPath(chain, part);
        rows.push_back({chain, part, depth++, true});
    }
    for (const QString &name : entries.directories)
        rows.push_back({childPath(target, name), name, depth, false});
    // Compared before path_ is overwritten. Setting the same directory again rereads its rows but
    // emits no Change.
    const bool changed = target != path_;
    path_ = target;
    model_->reset(std::move(rows));
    setCurrentIndex(model_->index(model_->currentRow()));
    // Emitted last, so a listener already finds the new path and rows in place.
    if (changed)
        emit Change();
}

// Reached by double click and by the Return and Enter keys. A directory that cannot be opened ends
// in a beep, so no Error escapes into Qt's event handling.
void DirList::enter(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    try {
        // The argument refers into the model's own rows, which setPath replaces; setPath must be
        // done with it before the reset.
        setPath(model_->entry(index.row()).path);
    } catch (const Error &) {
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
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return names_[index.row()];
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
    // Connected after setModel, which gives the view a new selection model. Losing the current row
    // is not a choice, so an invalid index emits nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            emit Click();
    });
}

// The common route of setPath, setPattern and refresh. path_ and pattern_ are stored only once the
// reading has succeeded; afterwards no file is selected and no Click has been emitted.
void FileList::load(const QString &path, const FilePattern &pattern)
{
    DirectoryEntries entries = readDirectory(path, Wanted::Files);
    QStringList shown;
    shown.reserve(entries.files.size());
    for (QString &name : entries.files) {
        if (pattern.matches(name))
            shown.append(std::move(name));
    }
    sortNames(shown);
    path_ = path;
    pattern_ = pattern;
    const QSignalBlocker blocker(selectionModel());
    model_->reset(std::move(shown));
}

void FileList::setPath(const QString &path)
{
    load(cleanDirectory(path), pattern_);
}

void FileList::setPattern(const QString &pattern)
{
    const FilePattern parsed(pattern);
    // Before a directory is set there is nothing to read, so the pattern just waits for the first
    // load.
    if (path_.isEmpty()) {
        pattern_ = parsed;
        return;
    }
    load(path_, parsed);
}

void FileList::refresh()
{
    if (!path_.isEmpty())
        load(path_, pattern_);
}

QString FileList::FileName() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? model_->names().value(current.row()) : QString();
}

// Takes a directory to show, a pattern to filter by, or a file to select, tested in that order. An
// existing directory whose name holds "*" is therefore opened, not used as a pattern.
void FileList::setFileName(const QString &name)
{
    const QString full = QDir(path_.isEmpty() ? QDir::currentPath() : path_).absoluteFilePath(name);
    if (isDirectory(full)) {
        setPath(full);
        return;
    }
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        setPattern(name);
        return;
    }
    const QFileInfo info(full);
    // A name such as "sub/a.txt" first moves the list to "sub", keeping the pattern.
    if (info.absolutePath() != path_)
        setPath(info.absolutePath());
    // Only the shown names are searched, so an existing file that the pattern leaves out is also
    // reported as not found.
    const int row = int(model_->names().indexOf(info.fileName()));
    if (row < 0)
        throw Error(QStringLiteral("文件未找到"));
    setListIndex(row);
}

int FileList::ListCount() const
{
    return int(model_->names().size());
}
int FileList::ListIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
QString FileList::List(int index) const
{
    return model_->names().value(index);
}

// A negative index clears the current row. Moving to another valid row emits Click through the
// selection model, as a user's choice does.
void FileList::setListIndex(int index)
{
    if (index < 0) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(model_->index(index));
}

void FileList::mousePressEvent(QMouseEvent *event)
{
    // A press on the entry already selected is a selection too.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // Has to be noted before the base class handles the press, which may make the pressed row
    // current. A press on another row is announced by currentChanged, so Click is not doubled.
    const bool wasCurrent = pressed.isValid() && pressed == currentIndex();
    QListView::mousePressEvent(event);
    if (wasCurrent && event->button() == Qt::LeftButton)
        emit Click();
}

} // namespace runtime
