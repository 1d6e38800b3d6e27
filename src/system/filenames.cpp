// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/filenames.h"

#include "system/bytecodec.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <optional>

namespace sys {

// Carries file names between the system's bytes and QString without loss, and derives from them
// the forms that people and Qt's own dialogs can use. Names inside the program hold escapes for
// bytes outside UTF-8, and must be encoded again before a system call. The display forms go one
// way only, while paths that come from Qt are matched against the real folder entries to recover
// their bytes.
QString decodeFileName(QByteArrayView bytes)
{
    return decodeUtf8WithEscapes(bytes);
}

QByteArray encodeFileName(const QString &name)
{
    return encodeUtf8WithEscapes(name);
}

QString displayFileName(const QString &name)
{
    // Only a name with bytes outside UTF-8 holds escapes; every other is shown as it is.
    if (!holdsByteEscapes(name))
        return name;
    return decodeStrictly(encodeFileName(name), "GB18030").value_or(name);
}

QString displayPath(const QString &path)
{
    if (!holdsByteEscapes(path))
        return path;
    // Name by name, because one path may mix encodings: a GB18030 file inside a UTF-8 folder would
    // not decode properly as a whole.
    QStringList names = path.split(QLatin1Char('/'));
    for (QString &name : names)
        name = displayFileName(name);
    return names.join(QLatin1Char('/'));
}

QString childPath(const QString &directory, const QString &name)
{
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

QString folderQtCanName(const QString &folder)
{
    QString nameable = folder;
    // Cuts the last name off until no escape is left: with an escape in `x`, "/a/x/b" becomes
    // "/a/x" and then "/a". Each round shortens the path, so the loop ends, at the latest with
    // "/".
    while (holdsByteEscapes(nameable)) {
        const qsizetype slash = nameable.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QStringLiteral("/");
        nameable.truncate(slash);
    }
    return nameable;
}

namespace {

bool exists(const QString &path)
{
    struct stat status {};
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // entry.
    return ::lstat(encodeFileName(path).constData(), &status) == 0;
}

// The one entry of the folder that Qt names `qtName`, by its own bytes.
std::optional<QString> entryNamedByQt(const QString &folder, const QString &qtName)
{
    DIR *dir = ::opendir(encodeFileName(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
    if (!dir)
        return std::nullopt;
    std::optional<QString> found;
    bool several = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) != qtName)
            continue;
        // Different bytes can look alike to Qt, since each invalid byte becomes U+FFFD. Two such
        // entries leave no way to tell which was meant, so neither is returned.
        several = several || found.has_value();
        found = decodeFileName(entry->d_name);
    }
    ::closedir(dir);
    return several ? std::nullopt : found;
}

} // namespace

QString pathByItsBytes(const QString &qtPath)
{
    // U+FFFD can also be a real character of a name, so a path that exists as it stands is left
    // alone.
    if (!qtPath.startsWith(QLatin1Char('/')) || !qtPath.contains(QChar::ReplacementCharacter) || exists(qtPath))
        return qtPath;
    QString path;
    const QStringList names = qtPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        QString next = path + QLatin1Char('/') + name;
        if (name.contains(QChar::ReplacementCharacter) && !exists(next)) {
            const std::optional<QString> entry = entryNamedByQt(path, name);
            if (!entry)
                return qtPath;
            // Parents are settled first, since the next name can only be looked up in a folder
            // that is already spelled by its own bytes.
            next = path + QLatin1Char('/') + *entry;
        }
        path = std::move(next);
    }
    return path;
}

QString currentFolder()
{
    QByteArray folder(qsizetype(PATH_MAX), Qt::Uninitialized);
    if (!::getcwd(folder.data(), size_t(folder.size())))
        return QString();
    // getcwd ends the path with a NUL inside the larger buffer, so the length is taken from there.
    return decodeFileName(QByteArrayView(folder.constData(), qsizetype(std::strlen(folder.constData()))));
}

QByteArray nativeFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace sys
