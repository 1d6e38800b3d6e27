// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/filelists.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/folderprobe.h"
#include "system/mounttable.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace widgets {

namespace {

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

QString childPath(const QString &directory, const QString &name)
{
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

// ---- reading a folder ----

// What a folder's own status says about its entries: any entry added, removed
// or renamed sets a new modification time.
struct FolderStamp {
    dev_t device;
    ino_t inode;
    timespec modified;
    timespec changed;
    off_t size;
    nlink_t links;
};

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameStamp(const FolderStamp &a, const FolderStamp &b)
{
    return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed) && a.size == b.size && a.links == b.links;
}

FolderStamp stampOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink};
}

// A change made while the folder is read may carry the modification time the
// folder already had (time stamps move in ticks, on some file systems of two
// seconds); only a folder last modified longer ago than that before the read
// began can be told unchanged by its stamp.
constexpr time_t SettledSeconds = 3;

bool settledBefore(const FolderStamp &stamp, const timespec &readStart)
{
    return stamp.modified.tv_sec + SettledSeconds < readStart.tv_sec;
}

struct FolderRead {
    DirectoryEntries entries;
    std::optional<FolderStamp> stamp; // only for a folder whose stamp tells a later change
};

FolderRead readFolder(const QString &path, Wanted wanted)
{
    const bool files = wanted != Wanted::Directories;
    const bool directories = wanted != Wanted::Files;
    timespec readStart{};
    clock_gettime(CLOCK_REALTIME, &readStart);
    DIR *dir = opendir(sys::encodeFileName(path).constData());
    if (!dir)
        throw sys::Error(QStringLiteral("路径未找到"));
    FolderRead read;
    const int fd = dirfd(dir);
    struct stat folder {};
    if (fstat(fd, &folder) == 0 && settledBefore(stampOf(folder), readStart))
        read.stamp = stampOf(folder);
    DirectoryEntries &entries = read.entries;
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (!files && type == DT_REG)
            continue;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG && files) {
            entries.fileNames.append(name, strlen(name) + 1);
            ++entries.fileCount;
        } else if (type == DT_DIR && name[0] != '.' && directories) {
            entries.directories.append(sys::decodeFileName(name));
        }
    }
    closedir(dir);
    return read;
}

// The files the directory list read for the folder it has just made current,
// kept only while its Change is being raised: the file list that follows it
// there takes them once, if the folder still has the stamp it had then.
struct FilesHandOff {
    QString path;
    FolderStamp stamp{};
    DirectoryEntries entries;
    bool offered = false;
};

FilesHandOff &filesHandOff()
{
    static FilesHandOff handOff;
    return handOff;
}

class OfferedFiles {
public:
    OfferedFiles(const QString &path, const FolderStamp &stamp, DirectoryEntries entries)
    {
        FilesHandOff &handOff = filesHandOff();
        handOff.path = path;
        handOff.stamp = stamp;
        handOff.entries = std::move(entries);
        handOff.offered = true;
    }
    OfferedFiles(const OfferedFiles &) = delete;
    OfferedFiles &operator=(const OfferedFiles &) = delete;
    ~OfferedFiles() { withdraw(); }
    static void withdraw()
    {
        FilesHandOff &handOff = filesHandOff();
        handOff.offered = false;
        handOff.entries = {};
    }
};

std::optional<DirectoryEntries> takeOfferedFiles(const QString &path)
{
    FilesHandOff &handOff = filesHandOff();
    if (!handOff.offered || handOff.path != path)
        return std::nullopt;
    struct stat now {};
    const bool unchanged =
        stat(sys::encodeFileName(path).constData(), &now) == 0 && sameStamp(stampOf(now), handOff.stamp);
    std::optional<DirectoryEntries> taken;
    if (unchanged)
        taken = std::move(handOff.entries);
    OfferedFiles::withdraw();
    return taken;
}

QStringList matchingNames(const DirectoryEntries &entries, const sys::FilePattern &pattern)
{
    QStringList names;
    names.reserve(entries.fileCount);
    const char *at = entries.fileNames.data();
    for (qsizetype i = 0; i < entries.fileCount; ++i) {
        const size_t length = strlen(at);
        QString name = sys::decodeFileName(QByteArrayView(at, qsizetype(length)));
        if (pattern.matches(name))
            names.append(std::move(name));
        at += length + 1;
    }
    return names;
}

// ---- sorting ----

// A name's sort key is its case-folded name with each UTF-16 unit written as
// one to three bytes (UTF-8's layout applied to the unit itself, surrogates
// included): bytes compare in the units' order, and no key holds a zero byte.
void appendUnitKey(std::string &key, char16_t unit)
{
    if (unit < 0x80) {
        key.push_back(char(unit));
    } else if (unit < 0x800) {
        key.push_back(char(0xC0 | (unit >> 6)));
        key.push_back(char(0x80 | (unit & 0x3F)));
    } else {
        key.push_back(char(0xE0 | (unit >> 12)));
        key.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
        key.push_back(char(0x80 | (unit & 0x3F)));
    }
}

// Kana, CJK punctuation, ideographs and Hangul syllables have no case: they
// fold to themselves, as ASCII digits and punctuation do.
bool foldsToItself(char16_t unit)
{
    return (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
           (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3);
}

void appendNameKey(std::string &key, const QString &name)
{
    // ASCII and the scripts without case fold by themselves; any other name
    // goes through the full folding.
    const size_t start = key.size();
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80 && foldsToItself(unit)) {
            appendUnitKey(key, unit);
            continue;
        }
        if (unit >= 0x80) {
            key.resize(start);
            for (const QChar folded : name.toCaseFolded())
                appendUnitKey(key, folded.unicode());
            return;
        }
        key.push_back(char(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
    }
}

constexpr std::uint32_t HeadBytes = 16;

struct SortEntry {
    std::uint64_t head[2]; // the key's first bytes, big-endian, zero after its end
    std::uint64_t offset;  // where the key starts in the keys' bytes
    std::uint32_t length;
    std::uint32_t index; // the name's place before sorting
};

SortEntry sortEntry(const std::string &keys, std::uint64_t offset, std::uint32_t length, std::uint32_t index)
{
    SortEntry entry{{0, 0}, offset, length, index};
    for (std::uint32_t i = 0; i < HeadBytes; ++i) {
        const std::uint64_t byte = i < length ? static_cast<unsigned char>(keys[offset + i]) : 0;
        entry.head[i / 8] = entry.head[i / 8] << 8 | byte;
    }
    return entry;
}

} // namespace

QStringList DirectoryEntries::files() const
{
    return matchingNames(*this, sys::FilePattern());
}

DirectoryEntries readDirectory(const QString &path, Wanted wanted)
{
    return readFolder(path, wanted).entries;
}

void sortNames(QStringList &names)
{
    std::string keys;
    keys.reserve(size_t(names.size()) * 16);
    std::vector<SortEntry> entries;
    entries.reserve(size_t(names.size()));
    std::vector<std::uint64_t> offsets;
    offsets.reserve(size_t(names.size()) + 1);
    for (const QString &name : std::as_const(names)) {
        offsets.push_back(keys.size());
        appendNameKey(keys, name);
    }
    offsets.push_back(keys.size());
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
        entries.push_back(sortEntry(keys, offsets[i], std::uint32_t(offsets[i + 1] - offsets[i]), std::uint32_t(i)));

    const char *bytes = keys.data();
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const std::uint32_t common = std::min(a.length, b.length);
        if (common > HeadBytes) {
            const int rest = memcmp(bytes + a.offset + HeadBytes, bytes + b.offset + HeadBytes, common - HeadBytes);
            if (rest != 0)
                return rest < 0;
        }
        if (a.length != b.length)
            return a.length < b.length;
        return std::as_const(names)[a.index] < std::as_const(names)[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const SortEntry &entry : entries)
        sorted.append(std::move(names[entry.index]));
    names = std::move(sorted);
}

// ---- drives ----

DriveList::DriveList(QWidget *parent) : Control<QComboBox>(parent)
{
    setFont(uiFont());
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

void DriveList::refresh()
{
    const QStringList mounted = sys::MountTable::program().driveRoots();
    if (mounted == roots())
        return;
    const QSignalBlocker blocker(this);
    const QString current = drive();
    clear();
    for (const QString &root : mounted)
        addDrive(root);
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
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::doubleClicked, this, &DirList::enter);
}

bool folderMayBeRead(const QString &folder)
{
    const sys::MountTable &mounts = sys::MountTable::program();
    const QString volume = mounts.volumeOf(folder);
    return !mounts.mayHang(volume) || sys::folderAnswers(folder, volume);
}

void DirList::requireAnswer(const QString &folder)
{
    if (!folderMayBeRead(folder)) {
        emit notAnswering(folder);
        throw sys::Error(QStringLiteral("没有响应"));
    }
}

void DirList::setPath(const QString &path)
{
    const QString target = cleanDirectory(path);
    requireAnswer(target);
    const bool changed = target != path_;
    FolderRead read = readFolder(target, changed ? Wanted::FilesAndDirectories : Wanted::Directories);
    showFolder(target, std::move(read.entries.directories), false);
    if (!changed)
        return;
    std::optional<OfferedFiles> offered;
    if (read.stamp)
        offered.emplace(target, *read.stamp, std::move(read.entries));
    emit pathChanged();
}

void DirList::showFolder(const QString &folder, QStringList directories, bool keepCursor)
{
    sortNames(directories);
    std::vector<DirModel::Entry> rows;
    QString chain = QStringLiteral("/");
    rows.push_back({chain, chain, 0, true});
    int depth = 1;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain = childPath(chain, part);
        rows.push_back({chain, sys::displayFileName(part), depth++, true});
    }
    for (const QString &name : std::as_const(directories))
        rows.push_back({childPath(folder, name), sys::displayFileName(name), depth, false});
    if (keepCursor && folder == path_ && rows == model_->entries())
        return;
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
        doItemsLayout();
        verticalScrollBar()->setValue(scrolled);
    }
}

void DirList::enter(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    try {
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

void FileList::load(const QString &path, const sys::FilePattern &pattern)
{
    std::optional<DirectoryEntries> entries = takeOfferedFiles(path);
    if (!entries)
        entries = readDirectory(path, Wanted::Files);
    QStringList shown = matchingNames(*entries, pattern);
    sortNames(shown);
    path_ = path;
    pattern_ = pattern;
    model_->reset(std::move(shown));
}

void FileList::showAgain(const DirectoryEntries &entries)
{
    QStringList shown = matchingNames(entries, pattern_);
    sortNames(shown);
    if (shown == model_->names())
        return;
    const QStringList before = model_->names();
    const QModelIndex focused = currentIndex();
    const QString focusedName = focused.isValid() ? before.value(focused.row()) : QString();
    const bool selected = selectedEntry().isValid();
    // A press being held keeps what it opened, so that letting go opens nothing more.
    std::optional<QString> pressedName;
    if (openedByPress_)
        pressedName = openedByPress_->isValid() ? before.value(openedByPress_->row()) : QString();
    const int scrolled = verticalScrollBar()->value();
    model_->reset(std::move(shown));
    const auto rowOf = [&](const QString &name) {
        return name.isEmpty() ? QModelIndex() : model_->index(int(model_->names().indexOf(name)));
    };
    const QModelIndex keptFocus = rowOf(focusedName);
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
    FolderRead read = readFolder(folder, together ? Wanted::FilesAndDirectories : Wanted::Directories);
    std::optional<DirectoryEntries> otherFiles;
    if (!together && !files.path().isEmpty())
        otherFiles = readDirectory(files.path(), Wanted::Files);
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
    if (info.absolutePath() != path_)
        setPath(info.absolutePath());
    const int row = int(model_->names().indexOf(info.fileName()));
    if (row < 0)
        throw sys::Error(QStringLiteral("文件未找到"));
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
    const bool plainMove = std::find(MoveKeys.begin(), MoveKeys.end(), event.key()) != MoveKeys.end() &&
                           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const QModelIndex current = currentIndex();
    if (plainMove && current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void FileList::keyPressEvent(QKeyEvent *event)
{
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
    const QPersistentModelIndex opened = *openedByPress_;
    openedByPress_.reset();
    clickIfSelectionMoved(opened);
}

} // namespace widgets
