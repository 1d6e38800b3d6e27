#pragma once

// A file's whole content, read or written by a test.

#include <QByteArray>
#include <QFile>
#include <QString>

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

} // namespace testing
