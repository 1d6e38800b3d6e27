// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/droppedurls.h"

#include "system/filenames.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace sys {

namespace {

const QString UriListFormat = QStringLiteral("text/uri-list");
// A URL longer than this is shown by its beginning and its end.
constexpr qsizetype LongestShownUrl = 200;

bool namesThisMachine(const QString &host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The first entry of a text/uri-list, every byte kept: bytes that should
// have been percent-encoded and were not (some programs send a name's own
// bytes) are encoded here, before Qt's parser would read them as UTF-8.
std::optional<QUrl> firstListedUrl(QByteArrayView list)
{
    // Line by line: a list of a million files is not copied to find its first.
    for (qsizetype start = 0; start < list.size();) {
        qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            end = list.size();
        const QByteArrayView line = list.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QByteArray encoded;
        encoded.reserve(line.size());
        for (const char c : std::as_const(line)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x21 || byte >= 0x7F)
                encoded += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
            else
                encoded += c;
        }
        return QUrl(QString::fromLatin1(encoded));
    }
    return std::nullopt;
}

QString shownUrl(const QUrl &url)
{
    const QString shown = url.toDisplayString();
    if (shown.size() <= LongestShownUrl)
        return shown;
    const qsizetype half = LongestShownUrl / 2;
    return shown.left(half) + QChar(0x2026) + shown.right(half);
}

} // namespace

std::optional<QString> localPathOf(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 ||
        !namesThisMachine(url.host()))
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return std::nullopt;
    return decodeFileName(bytes);
}

std::optional<DroppedUrl> firstDroppedUrl(const QMimeData &data)
{
    if (!data.hasUrls())
        return std::nullopt;
    std::optional<QUrl> url = firstListedUrl(data.data(UriListFormat));
    if (!url) {
        const QList<QUrl> urls = data.urls();
        if (urls.isEmpty())
            return std::nullopt;
        url = urls.constFirst();
    }
    if (const std::optional<QString> path = localPathOf(*url))
        return DroppedUrl{*path, QString()};
    return DroppedUrl{QString(), shownUrl(*url)};
}

} // namespace sys
