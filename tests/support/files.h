// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file's whole content, read or written by a test.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ftw.h>

#include <cstdio>

namespace testing {

// "<missing>" when the file cannot be read, so that a comparison names it.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file made empty, as a test makes one that only needs to be there.
[[nodiscard]] inline bool touch(const QString &path)
{
    return writeFile(path, {});
}

// A file named by its own bytes, which QFile could not name when they are no UTF-8.
inline bool writeFileNamed(const QByteArray &path, const QByteArray &bytes)
{
    std::FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

// A temporary folder whose content is removed by the names' own bytes:
// Qt's own removal passes over names that are not UTF-8 and leaves them.
struct ByteNamedTempDir {
    QTemporaryDir dir;
    ByteNamedTempDir() = default;
    ByteNamedTempDir(const ByteNamedTempDir &) = delete;
    ByteNamedTempDir &operator=(const ByteNamedTempDir &) = delete;
    ~ByteNamedTempDir()
    {
        ::nftw(
            QFile::encodeName(dir.path()).constData(),
            [](const char *path, const struct stat *, int, struct FTW *) {
                std::remove(path);
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
};

} // namespace testing
