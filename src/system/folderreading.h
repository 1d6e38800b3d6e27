// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/files.h"
#include "system/pattern.h"

#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

namespace sys {

// Reads the names in a directory with readdir in one pass, using the entry's
// own type where the file system gives one, so that no file is stat-ed
// needlessly. Throws Error when the directory cannot be read.
struct DirectoryEntries {
    // The ordinary files (hidden ones included) as the system names them, each
    // followed by a NUL byte: they are decoded only by the list that shows them.
    std::string fileNames;
    qsizetype fileCount = 0;
    QStringList directories; // subdirectories, without "." and ".." and hidden ones

    // The files' names decoded, in the order the directory gave them.
    [[nodiscard]] QStringList files() const;
};
enum class Wanted { Files, Directories, FilesAndDirectories };
// Only the kinds wanted are kept, and only the subdirectories' names are
// decoded here: in a folder of 100 000 files, the directory list pays for
// little more than the entries' types.
[[nodiscard]] DirectoryEntries readDirectory(const QString &path, Wanted wanted);

// What a folder's own status says about its entries: any entry added, removed
// or renamed sets a new modification time.
struct FolderStamp {
    FileIdentity identity;
    nlink_t links = 0;
    friend bool operator==(const FolderStamp &, const FolderStamp &) = default;
};

// Time stamps move in ticks (of two seconds on some file systems): a change
// made this close to a folder's last modification may carry the same time.
constexpr time_t SettledSeconds = 3;
// Whether a folder last modified at `modified` may have changed again by
// `now` without its modification time showing it.
[[nodiscard]] constexpr bool modifiedWithinTick(time_t modified, time_t now)
{
    return now - modified <= SettledSeconds;
}

// Whether the folder at `path` still has `stamp`: nothing was added, removed
// or renamed in it since.
[[nodiscard]] bool stillStamped(const QString &path, const FolderStamp &stamp);

struct FolderRead {
    DirectoryEntries entries;
    std::optional<FolderStamp> stamp; // only for a folder whose stamp tells a later change
};
// Reads the folder as readDirectory does, with its stamp where that tells a later change.
[[nodiscard]] FolderRead readFolder(const QString &path, Wanted wanted);

// The files' names that match the pattern, decoded, in the order the directory gave them.
[[nodiscard]] QStringList matchingNames(const DirectoryEntries &entries, const FilePattern &pattern);

// Sorts names case-insensitively, as the lists show them: by the case-folded
// names' UTF-16 units, and names that fold alike by their own units.
void sortNames(QStringList &names);

} // namespace sys
