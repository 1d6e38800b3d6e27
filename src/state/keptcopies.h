// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace state {

// Where the program keeps copies of the user's text: the unsaved text of a
// run ended from outside, and the old bytes of a file that a save writes in
// place. Each copy is a pair of private files (0600) in a private folder
// (0700): "<kind><yyyyMMdd-HHmmss>-<pid>[-<n>].txt" and its ".info".

// The kinds of copy, which begin their names.
inline const QByteArray UnsavedTextKind = "unsaved-";
// A file's bytes before a save wrote into the file itself.
inline const QByteArray BeforeSaveKind = "before-save-";

// $XDG_STATE_HOME/veskarin, or ~/.local/state/veskarin when that is unset,
// empty or not an absolute path.
[[nodiscard]] QString recoveryFolder();

// recoveryFolder(), then the places tried in turn when it cannot be written:
// $XDG_CACHE_HOME/veskarin (~/.cache/veskarin) and $XDG_RUNTIME_DIR/veskarin
// (where that is set). Every start looks for copies in all of them.
[[nodiscard]] QStringList keptCopyFolders();

// A copy's ".info" beside its ".txt".
[[nodiscard]] QByteArray infoPathOf(const QByteArray &textPath);

// A path's bytes on one line of an ".info", readable where they are UTF-8:
// "%", control characters and, in a path that is no UTF-8, every byte above
// 127 as %XX. QByteArray::fromPercentEncoding gives the bytes back.
[[nodiscard]] QByteArray escapedPath(const QByteArray &path);

// Writes a new copy of `kind` ("unsaved-", ...) into the first folder of
// keptCopyFolders() that takes it, making the folders on the way private
// (0700): `writeText` fills the text file, which it is given empty (0600,
// under a name no earlier copy has), and throws sys::Error when it
// cannot; the `info` then goes into its ".info", each on the disk before the
// next is written. A folder where either fails keeps neither, and the next is
// tried. Returns the text file's path; throws sys::Error when no folder
// takes the copy.
using TextWriter = std::function<void(const QByteArray &textPath)>;
QByteArray writeKeptCopy(const QByteArray &kind, const TextWriter &writeText, const QByteArray &info);

} // namespace state
