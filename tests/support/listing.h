// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/dirlisting.h"
#include "system/folderprobe.h"
#include "widgets/filelists.h"

#include <QStringList>

namespace testing {

// The order the file system gives a folder's ordinary files, read the way the
// slideshow reads them.
[[nodiscard]] inline QStringList listingOrder(const QString &folder)
{
    sys::FolderProbe probe;
    sys::DirListing listing;
    QStringList names;
    for (QString name = listing.first(folder + QStringLiteral("/*.*"), probe); !name.isEmpty(); name = listing.next())
        names.append(name);
    return names;
}

// The names the file list shows, in its order.
[[nodiscard]] inline QStringList namesShown(const widgets::FileList &list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names.append(list.itemText(row));
    return names;
}

} // namespace testing
