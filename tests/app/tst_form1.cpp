/*
 * Checks the main window as a user meets it: its design, its keys, the lists that follow each
 * other, and the question before it closes. Each test builds its own TestContext and gets the
 * window through mainWindow, then acts on the controls and reads the result from the window, the
 * shared state and the recorded message boxes and platform calls. What the window meets while it
 * is being built, such as stuck folders, a mount table or another current folder, has to be set up
 * before the context. Answers to questions are likewise prepared before the step that asks.
 */
#include "app/form1.h"
#include "runtime/convert.h"
#include "runtime/filenames.h"
#include "runtime/twips.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/mounts.h"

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
// The registry keeps the window, so the pointer is good only until the window is unloaded;
// quittingAsksFirst therefore looks it up again afterwards.
app::Form1 *mainWindow(testing::TestContext &t)
{
    return t.context.registry.ensureAs<app::Form1>(app::WindowId::Form1);
}
} // namespace

class Form1Test : public QObject {
    Q_OBJECT
private slots:
    // The rectangles are left, top, width and height in twips. At 96 dpi a pixel is 15 twips, so a
    // width of 1212 is 80.8 pixels: the controls must remember the twips, since whole pixels would
    // not give the number back.
    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QRectF>("twips");
        QTest::newRow("helpc") << "helpc"
                               << "帮助" << QRectF(8040, 0, 1212, 372);
        QTest::newRow("Command4") << "Command4"
                                  << "自动看图设置" << QRectF(8040, 360, 1212, 372);
        QTest::newRow("Command5") << "Command5"
                                  << "看图设置" << QRectF(8160, 1200, 1092, 372);
        QTest::newRow("Command1") << "Command1"
                                  << "查看剪贴板" << QRectF(8040, 1680, 1332, 372);
        QTest::newRow("Command3") << "Command3"
                                  << "选择文件格式" << QRectF(8040, 2160, 1332, 372);
        QTest::newRow("Drive1") << "Drive1"
                                << "驱动器" << QRectF(7800, 2640, 1692, 276);
        QTest::newRow("Dir1") << "Dir1"
                              << "目录" << QRectF(7800, 2880, 1692, 1500);
        QTest::newRow("File1") << "File1"
                               << "文件" << QRectF(7800, 4440, 1572, 2052);
    }
    void controlsAsDesigned()
    {
        QFETCH(QString, control);
        QFETCH(QString, accessibleName);
        QFETCH(QRectF, twips);
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        // A table row can carry only the control's name, so this map leads from the name to the
        // widget and its measured place. A name missing here makes at() throw, so a new row needs
        // an entry as well.
        const std::map<QString, std::pair<QWidget *, QRectF>> controls{
            {"helpc", {&f->helpc, {f->helpc.Left(), f->helpc.Top(), f->helpc.Width(), f->helpc.Height()}}},
            {"Command4",
             {&f->Command4, {f->Command4.Left(), f->Command4.Top(), f->Command4.Width(), f->Command4.Height()}}},
            {"Command5",
             {&f->Command5, {f->Command5.Left(), f->Command5.Top(), f->Command5.Width(), f->Command5.Height()}}},
            {"Command1",
             {&f->Command1, {f->Command1.Left(), f->Command1.Top(), f->Command1.Width(), f->Command1.Height()}}},
            {"Command3",
             {&f->Command3, {f->Command3.Left(), f->Command3.Top(), f->Command3.Width(), f->Command3.Height()}}},
            {"Drive1", {&f->Drive1, {f->Drive1.Left(), f->Drive1.Top(), f->Drive1.Width(), f->Drive1.Height()}}},
            {"Dir1", {&f->Dir1, {f->Dir1.Left(), f->Dir1.Top(), f->Dir1.Width(), f->Dir1.Height()}}},
            {"File1", {&f->File1, {f->File1.Left(), f->File1.Top(), f->File1.Width(), f->File1.Height()}}},
        };
        const auto &[widget, rect] = controls.at(control);
        QCOMPARE(widget->accessibleName(), accessibleName);
        QCOMPARE(rect, twips);
        QVERIFY(widget->isVisible());
    }

    void loadPlacesThePaneFromTheMaximisedWindow()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QCOMPARE(f->windowTitle(), QStringLiteral("Ondrelle"));
        QCOMPARE(f->windowIcon().availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        // The painted design: the frame is blue where the picture is grey.
        const QImage icon = f->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.pixelColor(3, 16), QColor(0x3b, 0x6e, 0xa8));
        QCOMPARE(icon.pixelColor(16, 12), QColor(0x80, 0x80, 0x80));
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        QCOMPARE(f->Picture1.Left(), 5.f);
        QCOMPARE(f->Picture1.Top(), 5.f);
        // The pane is measured from the free area of the screen and not from the window. At 15
        // twips a pixel, a screen 1920 wide gives 28800 - 2200 = 26600.
        const QSize screen = f->screen()->availableGeometry().size();
        QCOMPARE(f->Picture1.Width(), runtime::pixelsToTwipsX(screen.width()) - 2200.f);
        QCOMPARE(f->Picture1.Height(), runtime::pixelsToTwipsY(screen.height()) - 1000.f);
        // The empty image is smaller than the pane: both bars hidden.
        QVERIFY(!f->HScroll1.Visible());
        QVERIFY(!f->VScroll1.Visible());
        QCOMPARE(f->Label1.Caption(), QStringLiteral("自动看图"));
        QCOMPARE(f->Label2.Caption(), QString());
        QCOMPARE(f->Timer1.Interval(), 100);
        // The second check asks for the designed font in first place; the other family only has to
        // be in the list, to stand in where the first is not installed.
        QVERIFY(f->Label1.font().families().contains(QStringLiteral("Noto Sans CJK SC")));
        QCOMPARE(f->Label1.font().families().first(), QStringLiteral("黑体"));
        // The controls of the column lie above the pane that reaches under them.
        const QList<QObject *> stacking = f->children();
        QVERIFY(stacking.indexOf(&f->Picture1) < stacking.indexOf(&f->File1));
    }

    void resizingLeavesThePaneAlone()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        // Measured while the window is still maximised, which is the state the pane was placed
        // for.
        const QRectF before(f->Picture1.Left(), f->Picture1.Top(), f->Picture1.Width(), f->Picture1.Height());
        f->showNormal();
        f->resize(400, 300);
        // The events are handled here so that the small size really reaches the window; otherwise
        // the two changes could pass without a resize in between.
        QCoreApplication::processEvents();
        f->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(QRectF(f->Picture1.Left(), f->Picture1.Top(), f->Picture1.Width(), f->Picture1.Height()), before);
    }

    void quittingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // Only Yes lets the window go: No and Cancel both keep it open.
        QTest::newRow("yes") << runtime::mb::Yes << true;
        QTest::newRow("no") << runtime::mb::No << false;
        QTest::newRow("cancel") << runtime::mb::Cancel << false;
    }
    void quittingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        testing::TestContext t;
        mainWindow(t);
        // Prepared before unload, because the question is asked inside that call and its answer
        // decides the value returned.
        t.boxes.answer(answer);
        QCOMPARE(t.context.registry.unload(app::WindowId::Form1), closes);
        QCOMPARE(t.boxes.shown.size(), 1);
        QCOMPARE(t.boxes.shown[0].prompt, QStringLiteral("你确定要退出?"));
        QCOMPARE(t.boxes.shown[0].buttons, runtime::mb::YesNoCancel);
        QCOMPARE(t.boxes.shown[0].title, QStringLiteral("Veskarin"));
        // The window may leave the registry only after the event loop has run, so this check is
        // repeated until it holds or time runs out.
        QTRY_COMPARE(t.context.registry.existing(app::WindowId::Form1) == nullptr, closes);
    }

    void directoryListDrivesTheFileList()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pictures");
        QFile f1(dir.filePath("pictures/one.jpg"));
        // Opening the file for writing creates it, and it may stay empty: the file list goes by
        // the name.
        QVERIFY(f1.open(QIODevice::WriteOnly));
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        // Only the folder list is changed; that the file list follows is the work of the window's
        // own handler.
        f->Dir1.setPath(dir.filePath("pictures"));
        QCOMPARE(f->File1.Path(), dir.filePath("pictures"));
        QCOMPARE(f->File1.List(0), QStringLiteral("one.jpg"));
    }

    void aDriveThatIsNotReadyChangesOnlyTheDriveList()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        const QString dirBefore = f->Dir1.Path();
        const QString filesBefore = f->File1.Path();
        f->Drive1.setDrive("/no-such-volume"); // raises Drive1_Change
        QCOMPARE(f->Drive1.Drive(), QStringLiteral("/no-such-volume"));
        QCOMPARE(f->Dir1.Path(), dirBefore);
        QCOMPARE(f->File1.Path(), filesBefore);
        // A volume that is missing fails at once and without a message, unlike the one in the next
        // test that does not answer.
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // A volume that does not answer is listed from the mount table without
    // being asked at start-up; choosing it says so after a bounded wait and
    // changes nothing but the drive list.
    void aDriveThatDoesNotAnswerSaysSoAndChangesOnlyTheDriveList()
    {
        QTemporaryDir stuck;
        // The table and the stuck folder stand before the context, so the window finds them when
        // it lists the drives. Being declared first, they also outlive it.
        testing::MountTableFile table({stuck.path()});
        testing::StuckFolders folders;
        folders.stick(stuck.path());
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QCOMPARE(f->Drive1.findData(stuck.path()), 1);
        // The count is still 0: building the list must not touch the volume, or start-up would
        // wait for it.
        QCOMPARE(folders.asked(stuck.path()), 0);
        const QString dirBefore = f->Dir1.Path();
        const QString filesBefore = f->File1.Path();

        // Chooses by index, as a user does in the list; position 1 was checked above to be the
        // stuck volume.
        f->Drive1.setCurrentIndex(1); // raises Drive1_Change
        QCOMPARE(f->Drive1.Drive(), stuck.path());
        QCOMPARE(f->Dir1.Path(), dirBefore);
        QCOMPARE(f->File1.Path(), filesBefore);
        // Comparing the whole list also proves that the message comes once and not again for the
        // folder and file lists.
        QCOMPARE(t.boxes.prompts(), QStringList{stuck.path() + QStringLiteral("没有响应,请稍后再试!")});
        QCOMPARE(t.boxes.shown.at(0).buttons, int(runtime::mb::OkOnly));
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
        // The keypad's Enter has its own key code and carries the keypad modifier, so a handler
        // that tests for Return without modifiers would miss it.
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
        app::Form1 *f = mainWindow(t);
        // The picture goes through a file, as in use, which leaves it visible in the pane; the
        // keys work only on a visible picture.
        f->pane().showPictureFile(dir.filePath("shown.png"));
        // A widget gets the keyboard focus only in an active window, so setFocus has to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->Picture1.setFocus();
        QTest::keyClick(&f->Picture1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Looks the window up without creating it, so that null proves the key did not open it.
        auto *viewer = t.context.registry.existing(app::WindowId::Form6);
        if (fullScreen) {
            QVERIFY(viewer && viewer->isVisible());
            QCOMPARE(t.context.state.form6.ss, runtime::True);
            QVERIFY(t.boxes.shown.isEmpty());
        } else {
            QVERIFY(!viewer);
            // The comparison fixes the order too: first the beep, then the copy.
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
        app::Form1 *f = mainWindow(t);
        // A picture is set and then hidden, so the keys have to go by what is visible; testing for
        // an empty picture would not be enough.
        f->Image1.setPicture(QImage(QSize(20, 10), QImage::Format_RGB32));
        f->Image1.setVisible(false);
        f->Picture1.setFocus();
        QTest::keyClick(&f->Picture1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!t.context.registry.existing(app::WindowId::Form6));
        // The single beep shows that the key did arrive, and that nothing was copied after it.
        QCOMPARE(t.platform.calls, QStringList{"beep"});
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // F9 switches the slideshow wherever the focus is in the window, and the
    // tab order stays as designed.
    void slideshowSwitchHasAKey()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->File1.setFocus();
        QTest::keyClick(&f->File1, Qt::Key_F9);
        QCOMPARE(t.context.state.form1.showon, runtime::True);
        // The caption names what the next press will do, so it offers to stop while the slideshow
        // runs.
        QCOMPARE(f->Label1.Caption(), QStringLiteral("停止看图"));
        f->Picture1.setFocus();
        // The second press comes from another control, which proves that the key belongs to the
        // window and not to the file list.
        QTest::keyClick(&f->Picture1, Qt::Key_F9);
        QCOMPARE(t.context.state.form1.showon, runtime::False);
        QCOMPARE(f->Label1.Caption(), QStringLiteral("自动看图"));

        // Tab from the pane (the scroll bars are hidden with no picture).
        const QList<QWidget *> designed{&f->Drive1,   &f->Dir1,     &f->File1,    &f->Command1, &f->helpc,
                                        &f->Command3, &f->Command4, &f->Command5, &f->Picture1};
        // The focus starts on the pane from the step above, and nine presses lead through the
        // column and back to it, so the ring is closed.
        for (QWidget *next : designed) {
            // Each press goes to the control that has the focus at that moment, so one wrong step
            // makes the next comparison fail.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void screenReadersAreToldTheKeys()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QCOMPARE(f->Picture1.accessibleDescription(), QStringLiteral("回车或F11: 全屏查看图片; Ctrl+C: 复制图片"));
        QCOMPARE(f->Label1.accessibleDescription(), QStringLiteral("F9: 自动看图或停止看图"));
        QCOMPARE(f->Label1.toolTip(), QStringLiteral("F9: 自动看图或停止看图"));
    }

    // Started in a folder on a volume that does not answer, the window still
    // comes up, with the lists in the home folder and no question.
    void aStartFolderThatDoesNotAnswerLeavesTheListsAtHome()
    {
        // The current folder itself plays the stuck volume, and it must do so before the window is
        // built, because that is when the lists read it.
        testing::MountTableFile table({QDir::currentPath()});
        testing::StuckFolders folders;
        folders.stick(QDir::currentPath());
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        // Exactly one attempt: the folder is tried once for the whole window, so the lists do not
        // each wait in turn.
        QCOMPARE(folders.asked(QDir::currentPath()), 1);
        QCOMPARE(f->Dir1.Path(), QDir::homePath());
        QCOMPARE(f->File1.Path(), QDir::homePath());
        QVERIFY(t.boxes.shown.isEmpty());
    }

    void listsStartInTheCurrentDirectory()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QCOMPARE(f->Dir1.Path(), QDir::currentPath());
        QCOMPARE(f->File1.Path(), QDir::currentPath());
    }

    // A folder whose name is not UTF-8 is where the lists start all the
    // same, on the volume it lies on.
    void listsStartInACurrentDirectoryNamedInAnotherEncoding()
    {
        const testing::ByteNamedTempDir temporary;
        // The name is put together as bytes, since these four are no valid UTF-8 and could be
        // changed on their way through a QString.
        const QByteArray folder = QFile::encodeName(temporary.dir.path()) + "/\xd0\xc2\xbd\xa8"; // 新建 in GBK
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QString before = QDir::currentPath();
        QVERIFY(::chdir(folder.constData()) == 0);
        // Declared after the temporary folder and before the context, so on every way out the
        // window goes first, then the process leaves the folder, and only then is the folder
        // removed. Later tests compare with the current folder and need the old one back.
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        // Compared as bytes, which shows that the name can be turned back into the one on the
        // disk.
        QCOMPARE(runtime::encodeFileName(f->Dir1.Path()), folder);
        QCOMPARE(runtime::encodeFileName(f->File1.Path()), folder);
        // The volume is asked for through the parent folder; the new folder was made directly
        // inside it and so lies on the same one.
        QCOMPARE(f->Drive1.Drive(), QStorageInfo(temporary.dir.path()).rootPath());
    }

    void helpButtonDoesNothing()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        f->helpc.click();
        // Gives anything the click may have queued the chance to appear before the checks that
        // nothing happened.
        QCoreApplication::processEvents();
        QVERIFY(t.boxes.shown.isEmpty());
        QVERIFY(t.platform.calls.isEmpty());
        QVERIFY(f->isVisible());
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
