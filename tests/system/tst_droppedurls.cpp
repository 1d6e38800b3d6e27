// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drops.h"
#include "system/droppedurls.h"
#include "system/filenames.h"

#include <QMimeData>
#include <QSysInfo>
#include <QTest>
#include <QUrl>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QByteArray>)

class DroppedUrlsTest : public QObject {
    Q_OBJECT
private slots:
    // The path of a URL is the bytes its percent-encoding spells, so that a
    // name that is no UTF-8 names the same file; only file: URLs of this
    // machine name a path.
    void localPathsByTheirBytes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        const std::optional<QByteArray> none;
        QTest::newRow("plain") << "file:///tmp/a.txt" << std::optional<QByteArray>("/tmp/a.txt");
        QTest::newRow("UTF-8, encoded") << "file:///tmp/%E4%B8%AD.txt" << std::optional<QByteArray>("/tmp/中.txt");
        QTest::newRow("GBK bytes, encoded")
            << "file:///tmp/%D6%D0%CE%C4.txt" << std::optional<QByteArray>("/tmp/\xd6\xd0\xce\xc4.txt");
        QTest::newRow("a lone byte") << "file:///tmp/%FF" << std::optional<QByteArray>("/tmp/\xff");
        QTest::newRow("percent, hash, space")
            << "file:///tmp/a%25b%23c%20d" << std::optional<QByteArray>("/tmp/a%b#c d");
        QTest::newRow("a folder") << "file:///tmp/" << std::optional<QByteArray>("/tmp/");
        QTest::newRow("localhost") << "file://localhost/tmp/x" << std::optional<QByteArray>("/tmp/x");
        QTest::newRow("this machine") << QStringLiteral("file://%1/tmp/x").arg(QSysInfo::machineHostName())
                                      << std::optional<QByteArray>("/tmp/x");
        QTest::newRow("another machine") << "file://elsewhere.invalid/tmp/x" << none;
        QTest::newRow("the web") << "https://example.org/a.jpg" << none;
        QTest::newRow("relative") << "file:a.txt" << none;
        // "/tmp/a" and a NUL would name /tmp/a to the system.
        QTest::newRow("a NUL in the name") << "file:///tmp/a%00b" << none;
    }
    void localPathsByTheirBytes()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<QByteArray>, bytes);
        const std::optional<QString> path = sys::localPathOf(QUrl(url));
        QCOMPARE(path.has_value(), bytes.has_value());
        if (bytes)
            QCOMPARE(sys::encodeFileName(*path), *bytes);
    }

    // The first URL of the list counts; bytes a program sent without
    // encoding them are kept; text alone carries no URL.
    void firstUrlOfADrop_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("localPath");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first of several")
            << QByteArray("file:///tmp/one\r\nfile:///tmp/two\r\n") << QByteArray("/tmp/one") << QString();
        QTest::newRow("after a comment") << QByteArray("# from a file manager\r\nfile:///tmp/one\r\n")
                                         << QByteArray("/tmp/one") << QString();
        QTest::newRow("bytes sent unencoded")
            << QByteArray("file:///tmp/\xd6\xd0 \xff.txt\r\n") << QByteArray("/tmp/\xd6\xd0 \xff.txt") << QString();
        QTest::newRow("the web first") << QByteArray("https://user:secret@example.org/a.jpg\r\nfile:///tmp/two\r\n")
                                       << QByteArray() << QStringLiteral("https://user@example.org/a.jpg");
    }
    void firstUrlOfADrop()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, localPath);
        QFETCH(QString, shown);
        const std::unique_ptr<QMimeData> data = testing::uriListDragged(uriList);
        const std::optional<sys::DroppedUrl> url = sys::firstDroppedUrl(*data);
        QVERIFY(url);
        QCOMPARE(sys::encodeFileName(url->localPath), localPath);
        QCOMPARE(url->shown, shown);
    }

    void aLongUrlIsShownShortened()
    {
        QMimeData data;
        const QString path = QString(5000, QLatin1Char('a'));
        data.setUrls({QUrl(QStringLiteral("https://example.org/") + path + QStringLiteral("/end"))});
        const std::optional<sys::DroppedUrl> url = sys::firstDroppedUrl(data);
        QVERIFY(url);
        QVERIFY(url->shown.size() < 300);
        QVERIFY(url->shown.startsWith(QStringLiteral("https://example.org/aaa")));
        QVERIFY(url->shown.endsWith(QStringLiteral("aaa/end")));
    }

    void textAloneIsNoUrl()
    {
        QMimeData data;
        data.setText(QStringLiteral("file:///tmp/a.txt"));
        QVERIFY(!sys::firstDroppedUrl(data));
    }
};

QTEST_GUILESS_MAIN(DroppedUrlsTest)
#include "tst_droppedurls.moc"
