// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "support/controls.h"
#include "support/drops.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/pictures.h"
#include "system/filenames.h"
#include "text/textviewer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>

#include <sys/stat.h>

namespace {

// Drags files, folders, links and text onto the main window and checks what it then shows,
// selects, opens or says. The tests that drop files build a DropFolder on disk first and a
// TestContext with the window after it, so the folder outlives the context. testing::dropOn
// delivers the mime data to one widget, and the outcome is read from the controls, the recorded
// message boxes and clickedPath. Pictures are told apart by their size, which is waited for, since
// decoding may end after the drop has returned.
QByteArray png(int width, int height)
{
    return testing::encodePicture(testing::filledPicture(width, height, Qt::darkGreen), "PNG");
}

// A folder with a picture in a subfolder, a text, a picture whose name is GBK
// bytes, and a pipe that nothing writes to.
struct DropFolder {
    testing::ByteNamedTempDir folder;
    // Taken from the folder above, so it has to stay declared after it: members are initialised in
    // the order they are declared. It is kept as bytes because a name that is no UTF-8 is joined
    // to it.
    QByteArray root = sys::encodeFileName(folder.dir.path());
    QByteArray gbkName = "\xcd\xbc\xc6\xac.png";

    // The subfolder has to be made before the picture written into it, and || stops at the first
    // step that fails. qFatal then ends the whole run, as the rows mean nothing with a fixture
    // missing.
    DropFolder()
    {
        if (::mkdir((root + "/相册").constData(), 0700) != 0 ||
            !testing::writeFileNamed(root + "/相册/photo.png", png(80, 60)) ||
            !testing::writeFileNamed(root + "/notes.txt", "第一行\n") ||
            !testing::writeFileNamed(root + "/" + gbkName, png(30, 20)) ||
            ::mkfifo((root + "/pipe").constData(), 0600) != 0)
            qFatal("cannot make the fixtures");
    }
    // A relative name, "gbk" for the picture named in GBK.
    [[nodiscard]] QString path(const QString &name) const
    {
        // Joined as bytes and decoded once at the end, so the GBK name takes the same way as the
        // others. The file need not exist: "gone.png" gives a path too, and the expected prompts
        // are built from it.
        const QByteArray relative = name == QLatin1String("gbk") ? gbkName : sys::encodeFileName(name);
        return sys::decodeFileName(root + "/" + relative);
    }
    [[nodiscard]] QUrl url(const QString &name) const
    {
        // The bytes are percent-encoded before QUrl sees them: 0xCD in the GBK name becomes %CD.
        // "/" is exempt, so it goes on separating folders. The result is ASCII, and fromLatin1
        // loses nothing.
        return QUrl(QStringLiteral("file://") +
                    QString::fromLatin1(sys::encodeFileName(path(name)).toPercentEncoding("/")));
    }
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. Each run
// makes its own folder and window, so no row sees what an earlier one left.
class MainWindowDropTest : public QObject {
    Q_OBJECT
private slots:
    // A file dropped is shown as the command line shows it: its folder in the
    // lists, the drive list on its volume, the file selected and opened as a
    // click opens it; a folder is entered. Of several, the first counts.
    void whatIsDroppedOnTheMainWindow_data()
    {
        // Names inside the DropFolder, with "|" between them where several are dropped. "gbk"
        // means gbkName, "gbk, unencoded" has its uri list written by hand, and what begins with
        // "https:" is taken as the whole URL.
        QTest::addColumn<QString>("dropped");
        // "files" or "button"; any other word means the pane.
        QTest::addColumn<QString>("onto");
        QTest::addColumn<QString>("folderShown"); // "" for the folder the program started in
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QStringList>("prompts");
        const QStringList none;
        // A default QSize is -1 x -1 and so not valid, which tells the test that there is no
        // picture to wait for.
        const QSize nothing;
        // clang-format off
        QTest::newRow("a picture")                << "相册/photo.png"         << "pane"  << "相册" << "photo.png" << QSize(80, 60) << false << none;
        QTest::newRow("a picture, on the lists")  << "相册/photo.png"         << "files" << "相册" << "photo.png" << QSize(80, 60) << false << none;
        QTest::newRow("a picture, on a button")   << "相册/photo.png"         << "button" << "相册" << "photo.png" << QSize(80, 60) << false << none;
        QTest::newRow("a text")                   << "notes.txt"              << "pane"  << "."    << "notes.txt" << nothing << true << none;
        QTest::newRow("a folder")                 << "相册"                   << "pane"  << "相册" << ""          << nothing << false << none;
        QTest::newRow("several: the first")       << "相册/photo.png|notes.txt" << "pane" << "相册" << "photo.png" << QSize(80, 60) << false << none;
        QTest::newRow("a name that is no UTF-8")  << "gbk"                    << "pane"  << "."    << "gbk"       << QSize(30, 20) << false << none;
        QTest::newRow("its bytes sent unencoded") << "gbk, unencoded"         << "pane"  << "."    << "gbk"       << QSize(30, 20) << false << none;
        QTest::newRow("a file that is gone")      << "gone.png"               << "pane"  << ""     << ""          << nothing << false
            << QStringList{QStringLiteral("找不到%1!")};
        // Opening a pipe for reading normally blocks until something opens it for writing, so a
        // program that tried would hang here instead of giving its message.
        QTest::newRow("a pipe, never opened")     << "pipe"                   << "pane"  << ""     << ""          << nothing << false
            << QStringList{QStringLiteral("无法读取%1!")};
        QTest::newRow("the web")                  << "https://example.org/a.jpg" << "pane" << ""   << ""          << nothing << false
            << QStringList{QStringLiteral("https://example.org/a.jpg不是本机上的文件或目录,无法显示!")};
        // clang-format on
    }
    void whatIsDroppedOnTheMainWindow()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, onto);
        QFETCH(QString, folderShown);
        QFETCH(QString, selected);
        QFETCH(QSize, picture);
        QFETCH(bool, viewer);
        QFETCH(QStringList, prompts);
        DropFolder f;
        std::unique_ptr<QMimeData> data;
        if (dropped.startsWith(QLatin1String("https:"))) {
            data = testing::filesDragged({QUrl(dropped)});
        } else if (dropped == QLatin1String("gbk, unencoded")) {
            // Written by hand because f.url() would percent-encode the bytes. Lines in a uri list
            // end in CR LF.
            data = testing::uriListDragged("file://" + sys::encodeFileName(f.path(QStringLiteral("gbk"))) + "\r\n");
        } else {
            QList<QUrl> urls;
            for (const QString &name : dropped.split(QLatin1Char('|')))
                urls << f.url(name);
            data = testing::filesDragged(urls);
        }
        testing::TestContext t;
        auto *form = t.mainWindow();
        // Read before the drop, since the rows with an empty folderShown expect the window to stay
        // there.
        const QString started = testing::controls(form).folderList.path();
        // The casts give all branches the type QWidget; the three different control classes would
        // leave the conditional without a common type.
        QWidget &target = onto == QLatin1String("files") ? static_cast<QWidget &>(testing::controls(form).fileList)
                          : onto == QLatin1String("button")
                              ? static_cast<QWidget &>(testing::controls(form).clipboardButton)
                              : static_cast<QWidget &>(testing::controls(form).pane);

        const testing::DropResult result = testing::dropOn(target, *data);

        QVERIFY(result.accepted);
        // A move would have the program the file comes from delete it.
        QCOMPARE(result.action, Qt::CopyAction);
        // %1 takes the full path of what was dropped. The web row has no %1 and keeps its text,
        // and rows without prompts skip the loop.
        for (QString &prompt : prompts)
            prompt = prompt.arg(f.path(dropped));
        QCOMPARE(t.boxes.prompts(), prompts);
        // For "." the path is the root with "/." behind it, which cleanPath turns back into the
        // root, the form the lists give.
        const QString folder = folderShown.isEmpty() ? started : QDir::cleanPath(f.path(folderShown));
        QCOMPARE(testing::controls(form).folderList.path(), folder);
        QCOMPARE(testing::controls(form).fileList.path(), folder);
        QCOMPARE(testing::controls(form).driveList.drive(), testing::controls(form).driveList.driveHolding(folder));
        const QString name = selected == QLatin1String("gbk") ? sys::decodeFileName(f.gbkName) : selected;
        QCOMPARE(testing::controls(form).fileList.selectedName(), name);
        // With nothing selected clickedPath has to be empty: neither a folder entered nor a
        // refused file may leave a path in it.
        if (!name.isEmpty())
            QCOMPARE(t.context.state.mainWindow.clickedPath, folder + QLatin1Char('/') + name);
        else
            QCOMPARE(t.context.state.mainWindow.clickedPath, QString());
        if (picture.isValid()) {
            QVERIFY(!testing::controls(form).picture.isHidden());
            QTRY_COMPARE(testing::controls(form).picture.picture().size(), picture);
        }
        // Null when no viewer has been made, which counts as not visible. Past the comparison, a
        // row that expects the viewer has a pointer it can use.
        auto *shown = t.context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
        QCOMPARE(shown && shown->isVisible(), viewer);
        if (viewer)
            QCOMPARE(testing::controls(shown).textBox.fileName(), f.path(QStringLiteral("notes.txt")));
    }

    // Text alone is nothing the main window shows: the drag is refused.
    void textAloneIsRefused()
    {
        testing::TestContext t;
        auto *form = t.mainWindow();
        const QString started = testing::controls(form).folderList.path();
        // The text would be a good path, but it comes as plain text and not as a URL.
        QVERIFY(!testing::dropOn(testing::controls(form).pane, *testing::textDragged(QStringLiteral("/tmp"))).accepted);
        QCOMPARE(testing::controls(form).folderList.path(), started);
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // Dropped again, the file shown is opened again, as a click on the
    // selected entry opens it: a picture changed meanwhile shows as it is now.
    void theFileShownOpensAgainWhenDroppedAgain()
    {
        DropFolder f;
        testing::TestContext t;
        auto *form = t.mainWindow();
        // QVERIFY returns without a value, so it cannot stand in a lambda that returns the result;
        // the callers check it. The mime data is a temporary that lasts until dropOn has returned.
        const auto drop = [&] {
            return testing::dropOn(testing::controls(form).pane,
                                   *testing::filesDragged({f.url(QStringLiteral("相册/photo.png"))}));
        };
        QVERIFY(drop().accepted);
        // This wait has to come before the file is rewritten. Otherwise the first drop might read
        // the new bytes, and 40 x 50 would prove nothing about the second.
        QTRY_COMPARE(testing::controls(form).picture.picture().size(), QSize(80, 60));
        QVERIFY(testing::writeFileNamed(f.root + "/相册/photo.png", png(40, 50)));
        QVERIFY(drop().accepted);
        QTRY_COMPARE(testing::controls(form).picture.picture().size(), QSize(40, 50));
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // A file made in the folder shown a moment ago, before the watch on the
    // folder has shown it, opens when it is dropped.
    void aFileJustMadeInTheFolderShownOpens()
    {
        DropFolder f;
        testing::TestContext t;
        auto *form = t.mainWindow();
        // The folder is shown before the file exists and nothing waits between the write and the
        // drop, so the drop itself has to find the new entry.
        testing::controls(form).folderList.setPath(f.path(QStringLiteral("相册")));
        QVERIFY(testing::writeFileNamed(f.root + "/相册/new.png", png(20, 10)));
        QVERIFY(testing::dropOn(testing::controls(form).pane,
                                *testing::filesDragged({f.url(QStringLiteral("相册/new.png"))}))
                    .accepted);
        // Compared without waiting: the selection has to be made by the time the drop returns,
        // while the picture may come later.
        QCOMPARE(testing::controls(form).fileList.selectedName(), QStringLiteral("new.png"));
        QTRY_COMPARE(testing::controls(form).picture.picture().size(), QSize(20, 10));
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // A file the list's pattern leaves out is said; its folder is shown.
    void aFileThePatternLeavesOutIsSaid()
    {
        DropFolder f;
        testing::TestContext t;
        auto *form = t.mainWindow();
        // The pattern has to outlast the change of folder that the drop brings: "*.txt" still
        // leaves out photo.png once 相册 is shown.
        testing::controls(form).fileList.setPattern(QStringLiteral("*.txt"));
        QVERIFY(testing::dropOn(testing::controls(form).pane,
                                *testing::filesDragged({f.url(QStringLiteral("相册/photo.png"))}))
                    .accepted);
        QCOMPARE(t.boxes.prompts(), QStringList{QStringLiteral("文件列表里没有photo.png!")});
        QCOMPARE(testing::controls(form).fileList.path(), f.path(QStringLiteral("相册")));
        QCOMPARE(testing::controls(form).fileList.selectedName(), QString());
        QCOMPARE(t.context.state.mainWindow.clickedPath, QString());
    }
};

// The Q_OBJECT class is declared in a source file, so its moc output is included below, where the
// class is known.
QTEST_MAIN(MainWindowDropTest)
#include "tst_mainwindow_drop.moc"
