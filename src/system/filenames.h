// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sys {

// File names are bytes here, not text. A name that is valid UTF-8 is the text
// it spells; every byte outside a valid UTF-8 sequence is kept as an escape
// of the byte codec (system/bytecodec.h), so that the name shows what it can
// and still encodes back to exactly its own bytes. Every call that passes a
// path to the system goes through encodeFileName.
[[nodiscard]] QString decodeFileName(QByteArrayView bytes);
[[nodiscard]] QByteArray encodeFileName(const QString &name);

// A name as the lists and messages show it. A name that is not UTF-8 but
// reads as GB18030 through and through (a strict decode whose encoding gives
// the same bytes back), as names made on Chinese Windows do, shows as that
// text; any other shows as decodeFileName gives it. Only for showing: the
// shown text of such a name is no path, and never goes back to the system.
[[nodiscard]] QString displayFileName(const QString &name);
// A path shown with each of its names as displayFileName shows it.
[[nodiscard]] QString displayPath(const QString &path);

// The path of `name` in `directory`: one "/" between them, and the blanks
// kept (a folder's name may begin or end with them here).
[[nodiscard]] QString childPath(const QString &directory, const QString &name);

// Qt's own dialogs and file infos name a file by Qt's decoding of its name,
// which turns bytes outside UTF-8 into U+FFFD and so names no file. These
// bridge the two: the folder nearest to `folder` that Qt can name (itself
// when all of it is UTF-8), and the file a path of Qt's names, found again
// by the bytes of the one entry Qt names so (the path as it is when none or
// several do).
[[nodiscard]] QString folderQtCanName(const QString &folder);
[[nodiscard]] QString pathByItsBytes(const QString &qtPath);

// The working folder, by its own bytes (Qt's own reading of it loses what is
// not UTF-8); "" when it cannot be read.
[[nodiscard]] QString currentFolder();

// The folder part of an encoded absolute path: "/" for a name in the root.
[[nodiscard]] QByteArray nativeFolderOf(const QByteArray &path);

} // namespace sys
