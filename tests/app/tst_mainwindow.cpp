// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "support/controls.h"
#include "support/designed.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/mounts.h"
#include "support/panes.h"
#include "system/convert.h"
#include "system/filenames.h"
#include "widgets/accessibility.h"
#include "widgets/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The designed tab order, from the pane through the lists (and the scroll
// bars, when they are shown) to the buttons.
QList<QWidget *> designedTabOrder(app::MainWindow *window, bool withBars)
{
    auto &c = testing::controls(window);
    QList<QWidget *> order{&c.pane, &c.driveList, &c.folderList, &c.fileList};
    if (withBars)
        order << &c.horizontalBar << &c.verticalBar;
    order << &c.clipboardButton << &c.helpButton << &c.filePatternButton << &c.slideshowIntervalButton
          << &c.pictureFittingButton;
    return order;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QRectF>("twips");
        for (const testing::DesignedControl &designed : testing::designedMainWindowColumn())
            QTest::newRow(qPrintable(designed.name)) << designed.name << designed.accessibleName << designed.twips;
    }
    void controlsAsDesigned()
    {
        QFETCH(QString, control);
        QFETCH(QString, accessibleName);
        QFETCH(QRectF, twips);
        testing::TestContext t;
        const testing::PlacedControl placed = testing::placedControl(*t.mainWindow(), control);
        QCOMPARE(placed.widget->accessibleName(), accessibleName);
        QCOMPARE(placed.twips, twips);
        QVERIFY(placed.widget->isVisible());
    }

    void loadPlacesThePaneFromTheMaximisedWindow()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(f->windowTitle(), QStringLiteral("Ondrelle"));
        QCOMPARE(f->windowIcon().availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        // The painted design: the frame is blue where the picture is grey.
        const QImage icon = f->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.pixelColor(3, 16), QColor(0x3b, 0x6e, 0xa8));
        QCOMPARE(icon.pixelColor(16, 12), QColor(0x80, 0x80, 0x80));
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        QCOMPARE(testing::controls(f).pane.leftTwips(), 5.f);
        QCOMPARE(testing::controls(f).pane.topTwips(), 5.f);
        // The offscreen screen's 800 x 800 pixels are 12000 x 12000 twips.
        QCOMPARE(testing::controls(f).pane.widthTwips(), 9800.f);
        QCOMPARE(testing::controls(f).pane.heightTwips(), 11000.f);
        // The empty image is smaller than the pane: both bars hidden.
        QVERIFY(testing::controls(f).horizontalBar.isHidden());
        QVERIFY(testing::controls(f).verticalBar.isHidden());
        QCOMPARE(testing::controls(f).slideshowSwitch.text(), QStringLiteral("自动看图"));
        QCOMPARE(testing::controls(f).statusText.text(), QString());
        QCOMPARE(testing::controls(f).slideshowTimer.interval(), 100);
        QVERIFY(testing::controls(f).slideshowSwitch.font().families().contains(QStringLiteral("Noto Sans CJK SC")));
        QCOMPARE(testing::controls(f).slideshowSwitch.font().families().first(), QStringLiteral("黑体"));
        // The controls of the column lie above the pane that reaches under them.
        const QList<QObject *> stacking = f->children();
        QVERIFY(stacking.indexOf(&testing::controls(f).pane) < stacking.indexOf(&testing::controls(f).fileList));
    }

    // The pane keeps the place and size it was given at load, in a window
    // made small as in one maximised again.
    void resizingLeavesThePaneAlone()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        const auto pane = [f] {
            return QRectF(testing::controls(f).pane.leftTwips(), testing::controls(f).pane.topTwips(),
                          testing::controls(f).pane.widthTwips(), testing::controls(f).pane.heightTwips());
        };
        const QRectF loaded(5, 5, 9800, 11000);
        QCOMPARE(pane(), loaded);
        f->showNormal();
        f->resize(400, 300);
        QTRY_COMPARE(f->size(), QSize(400, 300));
        QVERIFY(!(f->windowState() & Qt::WindowMaximized));
        QCOMPARE(pane(), loaded);
        f->showMaximized();
        QTRY_VERIFY(f->windowState() & Qt::WindowMaximized);
        QCOMPARE(pane(), loaded);
    }

    void quittingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes") << widgets::mb::Yes << true;
        QTest::newRow("no") << widgets::mb::No << false;
        QTest::newRow("cancel") << widgets::mb::Cancel << false;
    }
    void quittingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        testing::TestContext t;
        (void)t.mainWindow();
        t.boxes.answer(answer);
        QCOMPARE(t.context.registry.unload(state::WindowId::MainWindow), closes);
        QCOMPARE(t.boxes.shown.size(), 1);
        QCOMPARE(t.boxes.shown[0].prompt, QStringLiteral("你确定要退出?"));
        QCOMPARE(t.boxes.shown[0].buttons, widgets::mb::YesNoCancel);
        QCOMPARE(t.boxes.shown[0].title, QStringLiteral("Veskarin"));
        QTRY_COMPARE(t.context.registry.existing(state::WindowId::MainWindow) == nullptr, closes);
    }

    void directoryListDrivesTheFileList()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pictures");
        QFile f1(dir.filePath("pictures/one.jpg"));
        QVERIFY(f1.open(QIODevice::WriteOnly));
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).folderList.setPath(dir.filePath("pictures"));
        QCOMPARE(testing::controls(f).fileList.path(), dir.filePath("pictures"));
        QCOMPARE(testing::controls(f).fileList.itemText(0), QStringLiteral("one.jpg"));
    }

    void aDriveThatIsNotReadyChangesOnlyTheDriveList()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        const QString dirBefore = testing::controls(f).folderList.path();
        const QString filesBefore = testing::controls(f).fileList.path();
        testing::controls(f).driveList.setDrive("/no-such-volume"); // raises showDrive
        QCOMPARE(testing::controls(f).driveList.drive(), QStringLiteral("/no-such-volume"));
        QCOMPARE(testing::controls(f).folderList.path(), dirBefore);
        QCOMPARE(testing::controls(f).fileList.path(), filesBefore);
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // A volume that does not answer is listed from the mount table without
    // being asked at start-up; choosing it says so after a bounded wait and
    // changes nothing but the drive list.
    void aDriveThatDoesNotAnswerSaysSoAndChangesOnlyTheDriveList()
    {
        QTemporaryDir stuck;
        testing::MountTableFile table({stuck.path()}, testing::MayHangType);
        testing::TestContext t;
        testing::StuckFolders folders(t.context.folderProbe);
        folders.stick(stuck.path());
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(testing::controls(f).driveList.findData(stuck.path()), 1);
        QCOMPARE(folders.asked(stuck.path()), 0);
        const QString dirBefore = testing::controls(f).folderList.path();
        const QString filesBefore = testing::controls(f).fileList.path();

        testing::controls(f).driveList.setCurrentIndex(1); // raises showDrive
        QCOMPARE(testing::controls(f).driveList.drive(), stuck.path());
        QCOMPARE(testing::controls(f).folderList.path(), dirBefore);
        QCOMPARE(testing::controls(f).fileList.path(), filesBefore);
        QCOMPARE(t.boxes.prompts(), QStringList{stuck.path() + QStringLiteral("没有响应,请稍后再试!")});
        QCOMPARE(t.boxes.shown.at(0).buttons, int(widgets::mb::OkOnly));
        QCOMPARE(t.boxes.shown.at(0).title, QStringLiteral("Veskarin"));
    }

    // What the mouse does on the picture, the focused pane does on keys:
    // Enter and F11 the full-screen view, Ctrl+C the copy.
    void keysOnTheFocusedPane_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
    }
    void keysOnTheFocusedPane()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fullScreen);
        QTemporaryDir dir;
        QImage picture(QSize(40, 30), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir.filePath("shown.png")));
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::showPictureFile(f->picturePane(), dir.filePath("shown.png"));
        QVERIFY(QTest::qWaitForWindowActive(f));
        testing::controls(f).pane.setFocus();
        QTest::keyClick(&testing::controls(f).pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        auto *viewer = t.context.registry.existing(state::WindowId::FullScreenViewer);
        if (fullScreen) {
            QVERIFY(viewer && viewer->isVisible());
            QCOMPARE(t.context.state.fullScreenViewer.showPicture, true);
            QVERIFY(t.boxes.shown.isEmpty());
        } else {
            QVERIFY(!viewer);
            QCOMPARE(t.platform.calls, (QStringList{"beep", "setClipboardImage"}));
            QCOMPARE(t.platform.clipboardPicture.size(), QSize(40, 30));
            QCOMPARE(t.boxes.prompts(), QStringList{"图片已经复制到剪贴板里面!"});
        }
    }

    // A picture left hidden (a file that failed to load) is neither shown
    // full screen nor copied: the keys only beep.
    void paneKeysWithThePictureHiddenOnlyBeep_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
    }
    void paneKeysWithThePictureHiddenOnlyBeep()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).picture.setPicture(QImage(QSize(20, 10), QImage::Format_RGB32));
        testing::controls(f).picture.setVisible(false);
        testing::controls(f).pane.setFocus();
        QTest::keyClick(&testing::controls(f).pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!t.context.registry.existing(state::WindowId::FullScreenViewer));
        QCOMPARE(t.platform.calls, QStringList{"beep"});
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // F9 switches the slideshow wherever the focus is in the window, and the
    // tab order stays as designed.
    void slideshowSwitchHasAKey()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        testing::controls(f).fileList.setFocus();
        QTest::keyClick(&testing::controls(f).fileList, Qt::Key_F9);
        QCOMPARE(t.context.state.mainWindow.slideshowRunning, true);
        QCOMPARE(testing::controls(f).slideshowSwitch.text(), QStringLiteral("停止看图"));
        testing::controls(f).pane.setFocus();
        QTest::keyClick(&testing::controls(f).pane, Qt::Key_F9);
        QCOMPARE(t.context.state.mainWindow.slideshowRunning, false);
        QCOMPARE(testing::controls(f).slideshowSwitch.text(), QStringLiteral("自动看图"));

        // Tab from the pane (the scroll bars are hidden with no picture).
        QList<QWidget *> designed = designedTabOrder(f, false).mid(1);
        designed.append(&testing::controls(f).pane);
        for (QWidget *next : designed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // What a screen reader hears as each control's description: its keys.
    void screenReadersAreToldTheKeys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("description");
        QTest::newRow("the picture pane")
            << "pane"
            << QStringLiteral("回车或F11: 全屏查看图片; Ctrl+C: 复制图片; +/-或Ctrl+滚轮: "
                              "放大/缩小; 1: 原始大小; 0: 按看图设置显示; R/Shift+R: 旋转");
        QTest::newRow("the slideshow switch") << "slideshowSwitch" << QStringLiteral("F9: 自动看图或停止看图");
        const std::pair<const char *, const char *> lists[]{
            {"the drive list", "driveList"}, {"the folder list", "folderList"}, {"the file list", "fileList"}};
        for (const auto &[row, list] : lists)
            QTest::newRow(row) << list << QStringLiteral("F5: 重新读取驱动器、目录和文件列表");
    }
    void screenReadersAreToldTheKeys()
    {
        QFETCH(QString, control);
        QFETCH(QString, description);
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QWidget *widget = control == QLatin1String("slideshowSwitch") ? &testing::controls(f).slideshowSwitch
                                                                      : testing::placedControl(*f, control).widget;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Description), description);
    }

    void slideshowSwitchShowsItsKey()
    {
        testing::TestContext t;
        QCOMPARE(testing::controls(t.mainWindow()).slideshowSwitch.toolTip(), QStringLiteral("F9: 自动看图或停止看图"));
    }

    // Started in a folder on a volume that does not answer, the window still
    // comes up, with the lists in the home folder and no question.
    void aStartFolderThatDoesNotAnswerLeavesTheListsAtHome()
    {
        testing::MountTableFile table({QDir::currentPath()}, testing::MayHangType);
        testing::TestContext t;
        testing::StuckFolders folders(t.context.folderProbe);
        folders.stick(QDir::currentPath());
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(folders.asked(QDir::currentPath()), 1);
        QCOMPARE(testing::controls(f).folderList.path(), QDir::homePath());
        QCOMPARE(testing::controls(f).fileList.path(), QDir::homePath());
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // What another program makes in the shown folder shows by itself, the
    // entry chosen staying chosen and nothing opened.
    void filesAndFoldersMadeInTheShownFolderShowByThemselves()
    {
        QTemporaryDir dir;
        QVERIFY(testing::writeFile(dir.filePath("a.txt"), "a\n"));
        QVERIFY(testing::writeFile(dir.filePath("b.txt"), "b\n"));
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).folderList.setPath(dir.path());
        testing::controls(f).fileList.selectionModel()->setCurrentIndex(
            testing::controls(f).fileList.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(testing::controls(f).fileList.selectedName(), QStringLiteral("b.txt"));

        QVERIFY(testing::writeFile(dir.filePath("0-first.txt"), "new\n"));
        QVERIFY(QDir(dir.path()).mkdir("made"));
        QTRY_COMPARE(testing::controls(f).fileList.count(), 3);
        QCOMPARE(testing::controls(f).fileList.itemText(0), QStringLiteral("0-first.txt"));
        QTRY_COMPARE(testing::controls(f)
                         .folderList.model()
                         ->index(testing::controls(f).folderList.model()->rowCount() - 1, 0)
                         .data()
                         .toString(),
                     QStringLiteral("made"));
        QCOMPARE(testing::controls(f).fileList.selectedName(), QStringLiteral("b.txt"));
        QCOMPARE(testing::controls(f).fileList.currentRow(), 2);
        QCOMPARE(t.context.state.mainWindow.clickedPath, QString());
        QVERIFY(t.boxes.shown.isEmpty());

        QVERIFY(QFile::remove(dir.filePath("b.txt")));
        QTRY_COMPARE(testing::controls(f).fileList.count(), 2);
        QCOMPARE(testing::controls(f).fileList.selectedName(), QString());
        QCOMPARE(t.context.state.mainWindow.clickedPath, QString());
    }

    // F5 reads the lists again, and follows a folder made again under the
    // name of the one that went.
    void f5ReadsTheListsAgain()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("shown");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(testing::writeFile(folder + "/old.txt", "old\n"));
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).folderList.setPath(folder);
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(!f->folderWatch().isWatching() && !f->folderWatch().isPending());
        QCOMPARE(testing::controls(f).fileList.count(), 1);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(testing::writeFile(folder + "/new.txt", "new\n"));
        QVERIFY(QDir().mkdir(folder + "/inside"));

        QVERIFY(QTest::qWaitForWindowActive(f));
        testing::controls(f).fileList.setFocus();
        QTest::keyClick(&testing::controls(f).fileList, Qt::Key_F5);
        QCOMPARE(testing::controls(f).fileList.itemText(0), QStringLiteral("new.txt"));
        QCOMPARE(testing::controls(f).fileList.count(), 1);
        QCOMPARE(testing::controls(f)
                     .folderList.model()
                     ->index(testing::controls(f).folderList.model()->rowCount() - 1, 0)
                     .data()
                     .toString(),
                 QStringLiteral("inside"));
        QVERIFY(f->folderWatch().isWatching());
        QVERIFY(testing::writeFile(folder + "/newer.txt", "newer\n"));
        QTRY_COMPARE(testing::controls(f).fileList.count(), 2);
        QVERIFY(t.boxes.shown.isEmpty());
        QCOMPARE(testing::controls(f).fileList.accessibleDescription(),
                 QStringLiteral("F5: 重新读取驱动器、目录和文件列表"));
    }

    // A change seen in a folder that has since stopped answering costs the
    // window the bounded wait and says nothing; F5 then says it does not answer.
    void aWatchedFolderThatStopsAnsweringLeavesTheListsAsTheyWere()
    {
        QTemporaryDir volume;
        const QString folder = volume.filePath("shown");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(testing::writeFile(folder + "/old.txt", "old\n"));
        testing::MountTableFile table({volume.path()}, testing::MayHangType);
        testing::TestContext t;
        testing::StuckFolders folders(t.context.folderProbe);
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).folderList.setPath(folder);
        QTRY_VERIFY(!f->folderWatch().isPending());
        const int askedBefore = folders.asked(folder);
        folders.stick(volume.path());
        QVERIFY(testing::writeFile(folder + "/new.txt", "new\n"));
        QTRY_VERIFY(folders.asked(folder) > askedBefore);
        QTRY_VERIFY(!f->folderWatch().isPending());
        QCOMPARE(testing::controls(f).fileList.count(), 1);
        QCOMPARE(testing::controls(f).folderList.path(), folder);
        QVERIFY(t.boxes.shown.isEmpty());

        QVERIFY(QTest::qWaitForWindowActive(f));
        testing::controls(f).fileList.setFocus();
        QTest::keyClick(&testing::controls(f).fileList, Qt::Key_F5);
        QCOMPARE(t.boxes.prompts(), QStringList{folder + QStringLiteral("没有响应,请稍后再试!")});
        QCOMPARE(testing::controls(f).fileList.count(), 1);
    }

    void listsStartInTheCurrentDirectory()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(testing::controls(f).folderList.path(), QDir::currentPath());
        QCOMPARE(testing::controls(f).fileList.path(), QDir::currentPath());
    }

    // A folder whose name is not UTF-8 is where the lists start all the
    // same, on the volume it lies on.
    void listsStartInACurrentDirectoryNamedInAnotherEncoding()
    {
        const testing::ByteNamedTempDir temporary;
        const QByteArray folder = QFile::encodeName(temporary.dir.path()) + "/\xd0\xc2\xbd\xa8"; // 新建 in GBK
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QString before = QDir::currentPath();
        QVERIFY(::chdir(folder.constData()) == 0);
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(sys::encodeFileName(testing::controls(f).folderList.path()), folder);
        QCOMPARE(sys::encodeFileName(testing::controls(f).fileList.path()), folder);
        QCOMPARE(testing::controls(f).driveList.drive(), QStorageInfo(temporary.dir.path()).rootPath());
    }

    // A current folder that is gone has no name to start in: the lists
    // start at the root, without a message. (One that can be entered but
    // not listed is the reliability tests' affair: only an ordinary user
    // meets it.)
    void listsStartAtTheRootWhenTheCurrentFolderIsGone()
    {
        QTemporaryDir parent;
        const QString gone = parent.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkdir(gone));
        const QString before = QDir::currentPath();
        QVERIFY(::chdir(QFile::encodeName(gone).constData()) == 0);
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        QVERIFY(::rmdir(QFile::encodeName(gone).constData()) == 0);
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QCOMPARE(testing::controls(f).folderList.path(), QStringLiteral("/"));
        QCOMPARE(testing::controls(f).fileList.path(), QStringLiteral("/"));
        QCOMPARE(testing::controls(f).driveList.drive(), QStringLiteral("/"));
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // The designed tab order, from the pane through the lists and the bars
    // to the buttons; the labels take no focus. Tab walks it as the window
    // shows it, Shift+Tab back, passing by what is hidden.
    void tabOrderAsDesigned()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        const QList<QWidget *> designed = designedTabOrder(f, true);
        QList<QWidget *> chain;
        for (QWidget *w = testing::controls(f).pane.nextInFocusChain();
             w != &testing::controls(f).pane && chain.size() < designed.size() - 1; w = w->nextInFocusChain()) {
            if (designed.contains(w))
                chain.append(w);
        }
        QCOMPARE(chain, designed.mid(1));
        QCOMPARE(testing::controls(f).slideshowSwitch.focusPolicy(), Qt::NoFocus);
        QCOMPARE(testing::controls(f).statusText.focusPolicy(), Qt::NoFocus);

        // Where Tab goes from each control, all of them shown: a picture
        // larger than the pane shows both bars.
        QImage large(2000, 2000, QImage::Format_RGB32);
        large.fill(Qt::darkGray);
        testing::controls(f).picture.setPicture(large);
        f->resetScrollBars();
        QVERIFY(QTest::qWaitForWindowActive(f));
        const auto walk = [&](Qt::Key key) {
            QList<QWidget *> walked;
            for (QWidget *from : designed) {
                from->setFocus();
                QTest::keyClick(QApplication::focusWidget(), key,
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                walked.append(QApplication::focusWidget());
            }
            return walked;
        };
        QList<QWidget *> forwards = designed.mid(1);
        forwards.append(designed.first());
        QList<QWidget *> backwards = designed.mid(0, designed.size() - 1);
        backwards.prepend(designed.last());
        QCOMPARE(walk(Qt::Key_Tab), forwards);
        QCOMPARE(walk(Qt::Key_Backtab), backwards);
        // Without a picture the bars are hidden, and Tab passes them by.
        testing::controls(f).picture.setPicture(QImage());
        f->resetScrollBars();
        QVERIFY(!testing::controls(f).horizontalBar.isVisible() && !testing::controls(f).verticalBar.isVisible());
        const QList<QWidget *> focusable = designedTabOrder(f, false);
        QList<QWidget *> tabbed{&testing::controls(f).pane};
        testing::controls(f).pane.setFocus();
        for (int i = 1; i < focusable.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabbed.append(QApplication::focusWidget());
        }
        QCOMPARE(tabbed, focusable);
    }

    // A screen reader hears the drive list by its name and the drive it
    // shows as its value (Qt's own combo box gives the drive as its name).
    void driveListIsNamedAndGivesItsDriveAsItsValue()
    {
        widgets::installAccessibleFactories();
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QAccessibleInterface *drives = QAccessible::queryAccessibleInterface(&testing::controls(f).driveList);
        QVERIFY(drives);
        QCOMPARE(drives->role(), QAccessible::ComboBox);
        for (const QString &drive : {QStringLiteral("/"), QStringLiteral("/no-such-volume"), QStringLiteral("/")}) {
            testing::controls(f).driveList.setDrive(drive);
            QCOMPARE(drives->text(QAccessible::Name), QStringLiteral("驱动器"));
            QCOMPARE(drives->text(QAccessible::Value), drive);
        }
    }

    // 帮助 shows the program's own help window, and hands nothing to the
    // desktop's help viewer.
    void helpButtonShowsTheProgramsHelp()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        testing::controls(f).helpButton.click();
        QCoreApplication::processEvents();
        const QWidget *help = t.context.registry.existing(state::WindowId::HelpWindow);
        QVERIFY(help && help->isVisible());
        QVERIFY(t.boxes.shown.isEmpty());
        QVERIFY(t.platform.calls.isEmpty());
        QVERIFY(f->isVisible());
    }
};

// Makes one application object for all the tests, so they share one screen and density; the
// high-density program needs a main() of its own to vary them.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
