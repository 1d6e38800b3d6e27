// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A folder of fixtures for the slideshow and the pane: pictures of distinct
// sizes, so that the pane tells which one it shows, and files that are no
// picture, which a step passes over.

#include "support/files.h"
#include "support/listing.h"
#include "support/pictures.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

class PictureFolder {
public:
    PictureFolder() { QVERIFY(dir_.isValid()); }
    [[nodiscard]] QString path() const { return dir_.path(); }
    [[nodiscard]] QString file(const QString &name) const { return dir_.filePath(name); }

    // A file of these bytes, shown at `shown` (an invalid size when it is no picture).
    void put(const QString &name, const QByteArray &bytes, QSize shown = QSize())
    {
        QVERIFY(writeFile(file(name), bytes));
        sizes_.insert(name, shown);
    }
    void picture(const QString &name, QSize size, const char *format = "BMP")
    {
        put(name, encodePicture(filledPicture(size.width(), size.height(), QColor(40, 120, 200)), format), size);
    }
    void text(const QString &name) { put(name, "no picture here\n"); }
    void remove(const QString &name)
    {
        QVERIFY(QFile::remove(file(name)));
        sizes_.remove(name);
    }
    void subfolder(const QString &name) { QVERIFY(QDir(path()).mkdir(name)); }

    [[nodiscard]] bool isPicture(const QString &name) const { return sizes_.value(name).isValid(); }
    // Invalid for a file that is no picture.
    [[nodiscard]] QSize shownSize(const QString &name) const { return sizes_.value(name); }
    // The order the file system gives, read the way the slideshow reads it.
    [[nodiscard]] QStringList listingOrder() const { return testing::listingOrder(path()); }

private:
    QTemporaryDir dir_;
    QMap<QString, QSize> sizes_;
};

} // namespace testing
