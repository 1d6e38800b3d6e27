// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/filenames.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace sys {

namespace {

constexpr char16_t EscapeBase = 0xDC80;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
qsizetype sequenceLength(const unsigned char *at, qsizetype left)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || at[1] < low || at[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(at[i]))
            return 0;
    return length;
}

char32_t decodeSequence(const unsigned char *at, qsizetype length)
{
    switch (length) {
    case 1:
        return at[0];
    case 2:
        return char32_t(at[0] & 0x1F) << 6 | (at[1] & 0x3F);
    case 3:
        return char32_t(at[0] & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F);
    default:
        return char32_t(at[0] & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 | char32_t(at[2] & 0x3F) << 6 |
               (at[3] & 0x3F);
    }
}

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype ascii = 0;
    while (ascii < size && data[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes.data(), size);

    QString name;
    name.reserve(size);
    name.append(QLatin1StringView(bytes.data(), ascii));
    for (qsizetype at = ascii; at < size;) {
        const qsizetype length = sequenceLength(data + at, size - at);
        if (length == 0) {
            name.append(QChar(char16_t(EscapeBase + (data[at] - 0x80))));
            ++at;
            continue;
        }
        const char32_t code = decodeSequence(data + at, length);
        if (code >= 0x10000) {
            const char32_t units[] = {code};
            name.append(QString::fromUcs4(units, 1));
        } else {
            name.append(QChar(char16_t(code)));
        }
        at += length;
    }
    return name;
}

QByteArray encodeFileName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = name.at(at).unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(name.at(at + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, name.at(at + 1).unicode()));
            ++at;
        } else if (unit >= EscapeBase && unit <= EscapeBase + 0x7F) {
            out.append(char(0x80 + (unit - EscapeBase)));
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

namespace {

bool holdsEscapedBytes(QStringView name)
{
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() >= EscapeBase && c.unicode() <= EscapeBase + 0x7F; });
}

std::optional<QString> strictGb18030(const QByteArray &bytes)
{
    constexpr auto Strict = QStringConverter::Flag::Stateless;
    QStringDecoder decoder("GB18030", Strict);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    QStringEncoder encoder("GB18030", Strict);
    const QByteArray back = encoder(text);
    if (encoder.hasError() || back != bytes)
        return std::nullopt;
    return text;
}

} // namespace

QString displayFileName(const QString &name)
{
    // Only a name with bytes outside UTF-8 holds escapes; every other is shown as it is.
    if (!holdsEscapedBytes(name))
        return name;
    return strictGb18030(encodeFileName(name)).value_or(name);
}

QString displayPath(const QString &path)
{
    if (!holdsEscapedBytes(path))
        return path;
    QStringList names = path.split(QLatin1Char('/'));
    for (QString &name : names)
        name = displayFileName(name);
    return names.join(QLatin1Char('/'));
}

QString folderQtCanName(const QString &folder)
{
    QString nameable = folder;
    while (holdsEscapedBytes(nameable)) {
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
        several = several || found.has_value();
        found = decodeFileName(entry->d_name);
    }
    ::closedir(dir);
    return several ? std::nullopt : found;
}

} // namespace

QString pathByItsBytes(const QString &qtPath)
{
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
    return decodeFileName(QByteArrayView(folder.constData(), qsizetype(std::strlen(folder.constData()))));
}

QByteArray nativeFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace sys
