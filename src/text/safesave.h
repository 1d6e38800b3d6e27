// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace text {

// Whether a save goes through a symbolic link found at the path.
enum class Links { Follow, Refuse };

// Replaces the file at path with the bytes, or throws sys::Error and
// leaves the file on disk as it was. The bytes go to a temporary file beside
// it, which is renamed over the old one only when every byte is written.
//
// - A symbolic link stays a link: the file it leads to is replaced (with
//   Links::Refuse a link at the path is refused instead).
// - The file keeps its permissions, owner and group, its access control list
//   and extended attributes; a file whose owner or group this program cannot
//   give the new file is refused, not re-owned.
// - A file without the owner's write permission, or in a directory without
//   it, is read-only, also for the superuser.
// - A file with other hard links stays one file under all its names: the
//   bytes are written into it, its old bytes kept meanwhile as a copy
//   elsewhere (see saveinplace.h).
void saveFileSafely(const QString &path, const QByteArray &bytes, Links links = Links::Follow);

// Takes each part of the new content as it is made.
using ByteSink = std::function<void(QByteArrayView)>;
// The same, with the content made part by part by `write`, straight into
// the temporary file: nothing takes the old file's place if `write` throws.
void saveFileSafely(const QString &path, const std::function<void(const ByteSink &)> &write,
                    Links links = Links::Follow);

// The file a save of the path writes: symbolic links at the path followed,
// and every folder on the way to it as it really is. Throws sys::Error
// for a chain of links that does not end.
[[nodiscard]] QString fileSavedTo(const QString &path);

} // namespace text
