#include "app/form1.h"
#include "runtime/accessibility.h"
#include "runtime/filenames.h"
#include "runtime/twips.h"
#include "support/designed.h"
#include "support/fakes.h"
#include "support/files.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
app::Form1 *mainWindow(testing::TestContext &t)
{
    return t.context.registry.ensureAs<app::Form1>(app::WindowId::Form1);
}
} // namespace

class Form1Test : public QObject {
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
        const testing::PlacedControl placed = testing::placedControl(*mainWindow(t), control);
        QCOMPARE(placed.widget->accessibleName(), accessibleName);
        QCOMPARE(placed.twips, twips);
        QVERIFY(placed.widget->isVisible());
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
        // The offscreen screen's 800 x 800 pixels are 12000 x 12000 twips.
        QCOMPARE(f->Picture1.Width(), 9800.f);
        QCOMPARE(f->Picture1.Height(), 11000.f);
        // The empty image is smaller than the pane: both bars hidden.
        QVERIFY(!f->HScroll1.Visible());
        QVERIFY(!f->VScroll1.Visible());
        QCOMPARE(f->Label1.Caption(), QStringLiteral("自动看图"));
        QCOMPARE(f->Label2.Caption(), QString());
        QCOMPARE(f->Timer1.Interval(), 100);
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
        const QRectF before(f->Picture1.Left(), f->Picture1.Top(), f->Picture1.Width(), f->Picture1.Height());
        f->showNormal();
        f->resize(400, 300);
        QCoreApplication::processEvents();
        f->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(QRectF(f->Picture1.Left(), f->Picture1.Top(), f->Picture1.Width(), f->Picture1.Height()), before);
    }

    void quittingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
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
        t.boxes.answer(answer);
        QCOMPARE(t.context.registry.unload(app::WindowId::Form1), closes);
        QCOMPARE(t.boxes.shown.size(), 1);
        QCOMPARE(t.boxes.shown[0].prompt, QStringLiteral("你确定要退出?"));
        QCOMPARE(t.boxes.shown[0].buttons, runtime::mb::YesNoCancel);
        QCOMPARE(t.boxes.shown[0].title, QStringLiteral("Veskarin"));
        QTRY_COMPARE(t.context.registry.existing(app::WindowId::Form1) == nullptr, closes);
    }

    void directoryListDrivesTheFileList()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pictures");
        QFile f1(dir.filePath("pictures/one.jpg"));
        QVERIFY(f1.open(QIODevice::WriteOnly));
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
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
        const QByteArray folder = QFile::encodeName(temporary.dir.path()) + "/\xd0\xc2\xbd\xa8"; // 新建 in GBK
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QString before = QDir::currentPath();
        QVERIFY(::chdir(folder.constData()) == 0);
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QCOMPARE(runtime::encodeFileName(f->Dir1.Path()), folder);
        QCOMPARE(runtime::encodeFileName(f->File1.Path()), folder);
        QCOMPARE(f->Drive1.Drive(), QStorageInfo(temporary.dir.path()).rootPath());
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
        app::Form1 *f = mainWindow(t);
        QCOMPARE(f->Dir1.Path(), QStringLiteral("/"));
        QCOMPARE(f->File1.Path(), QStringLiteral("/"));
        QCOMPARE(f->Drive1.Drive(), QStringLiteral("/"));
        QVERIFY(t.boxes.shown.isEmpty());
    }

    // The designed tab order, from the pane through the lists and the bars
    // to the buttons; the labels take no focus. Tab walks it as the window
    // shows it, Shift+Tab back, passing by what is hidden.
    void tabOrderAsDesigned()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        const QList<QWidget *> designed{&f->Picture1, &f->Drive1,   &f->Dir1,     &f->File1,
                                        &f->HScroll1, &f->VScroll1, &f->Command1, &f->helpc,
                                        &f->Command3, &f->Command4, &f->Command5};
        QList<QWidget *> chain;
        for (QWidget *w = f->Picture1.nextInFocusChain(); w != &f->Picture1 && chain.size() < designed.size() - 1;
             w = w->nextInFocusChain()) {
            if (designed.contains(w))
                chain.append(w);
        }
        QCOMPARE(chain, designed.mid(1));
        QCOMPARE(f->Label1.focusPolicy(), Qt::NoFocus);
        QCOMPARE(f->Label2.focusPolicy(), Qt::NoFocus);

        // Where Tab goes from each control, all of them shown: a picture
        // larger than the pane shows both bars.
        QImage large(2000, 2000, QImage::Format_RGB32);
        large.fill(Qt::darkGray);
        f->Image1.setPicture(large);
        f->fSCROLL();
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
        f->Image1.setPicture(QImage());
        f->fSCROLL();
        QVERIFY(!f->HScroll1.isVisible() && !f->VScroll1.isVisible());
        const QList<QWidget *> focusable{&f->Picture1, &f->Drive1,   &f->Dir1,     &f->File1,   &f->Command1,
                                         &f->helpc,    &f->Command3, &f->Command4, &f->Command5};
        QList<QWidget *> tabbed{&f->Picture1};
        f->Picture1.setFocus();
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
        runtime::installAccessibleFactories();
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        QAccessibleInterface *drives = QAccessible::queryAccessibleInterface(&f->Drive1);
        QVERIFY(drives);
        QCOMPARE(drives->role(), QAccessible::ComboBox);
        for (const QString &drive : {QStringLiteral("/"), QStringLiteral("/no-such-volume"), QStringLiteral("/")}) {
            f->Drive1.setDrive(drive);
            QCOMPARE(drives->text(QAccessible::Name), QStringLiteral("驱动器"));
            QCOMPARE(drives->text(QAccessible::Value), drive);
        }
    }

    void helpButtonDoesNothing()
    {
        testing::TestContext t;
        app::Form1 *f = mainWindow(t);
        f->helpc.click();
        QCoreApplication::processEvents();
        QVERIFY(t.boxes.shown.isEmpty());
        QVERIFY(t.platform.calls.isEmpty());
        QVERIFY(f->isVisible());
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
