// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "dialogs/settingsdialog.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/listing.h"
#include "support/panes.h"
#include "system/convert.h"
#include "widgets/twips.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Compared in full with the recorded prompts, so it must match the dialog's text exactly.
const QString Refused = QStringLiteral("输入的文件格式无效,保持原来的格式!");

// The main window with its file list in a directory of known files.
struct Program {
    // Members are initialised in this order: state and mainWindow are taken from t, so t has to
    // stay first. The directory comes last and is therefore removed first, while the window still
    // exists.
    testing::TestContext t;
    state::ProgramState &state = t.context.state;
    app::MainWindow *mainWindow = t.mainWindow();
    QTemporaryDir dir;

    // The names are picked to tell patterns apart: a.txt and B.TXT differ in case, notes.txt.bak
    // has .txt but does not end in it, and README has no extension.
    Program()
    {
        for (const char *name : {"a.txt", "B.TXT", "notes.txt.bak", "photo.png", "README"})
            QVERIFY(testing::writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
        // Set after the files are written, so that they are there when the list reads the
        // directory.
        testing::controls(mainWindow).fileList.setPath(dir.path());
    }

    // The names in the order shown. Since the tests compare whole lists, they check the sorting
    // too: a.txt before B.TXT, which a case-sensitive sort would turn round.
    [[nodiscard]] QStringList listed() const { return testing::namesShown(testing::controls(mainWindow).fileList); }

    // The dialog currently registered, or null if there is none; it does not create one.
    // qobject_cast passes a null pointer through as null.
    [[nodiscard]] dialogs::SettingsDialog *dialog() const
    {
        return qobject_cast<dialogs::SettingsDialog *>(t.context.registry.existing(state::WindowId::SettingsDialog));
    }

    // Presses a main-window button that shows the dialog modally and runs
    // `inside` once the dialog is up; returns when the dialog has closed.
    void whileOpen(void (app::MainWindow::*button)(), const std::function<void(dialogs::SettingsDialog &)> &inside)
    {
        // Tells a test whose checks ran from one whose button opened nothing; without it the
        // latter would pass unnoticed.
        bool ran = false;
        // Has to be queued before the button's method is called, as that call blocks until the
        // dialog closes and the timer fires in its event loop. The references it captures stay
        // valid because this method is still waiting then.
        QTimer::singleShot(0, [&] {
            // `inside` usually closes the dialog, which may delete it. A QPointer turns null in
            // that case, so the check after `inside` does not touch a deleted window.
            const QPointer<dialogs::SettingsDialog> shown = dialog();
            QVERIFY(shown);
            ran = true;
            QVERIFY(shown->isVisible());
            inside(*shown);
            // A check that failed inside must not leave the dialog waiting.
            if (shown && shown->isVisible())
                shown->reject();
        });
        (mainWindow->*button)();
        QVERIFY(ran);
        // Polled so that a deletion left to the event loop is finished. Otherwise a second opening
        // in the same test could find the old dialog.
        QTRY_VERIFY(!dialog());
    }
    // Opens the dialog in picture mode, where state.mainWindow.settingsForPictures is true until
    // the dialog has closed.
    void pictureSettings(const std::function<void(dialogs::SettingsDialog &)> &inside)
    {
        whileOpen(&app::MainWindow::choosePictureFitting, inside);
    }
    // Opens the dialog in pattern mode, with settingsForPictures false; the entry field is shown
    // and the two options are hidden.
    void patternSettings(const std::function<void(dialogs::SettingsDialog &)> &inside)
    {
        whileOpen(&app::MainWindow::chooseFilePattern, inside);
    }
};

// Gathers the four designed measures into one value, so that a single comparison covers position
// and size. As a template it takes text box, button, option and picture alike.
template <class C> QRectF twipsOf(const C &c)
{
    return {c.leftTwips(), c.topTwips(), c.widthTwips(), c.heightTwips()};
}

} // namespace

// Checks the settings dialog, one window with two modes that the main window's buttons choose:
// fitting of pictures, or the pattern of the file list. Most tests go through Program::whileOpen,
// act inside the open dialog and, once it has closed, look at the main window and the state, where
// the results of OK end up.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Trims U+0020 at both ends and nothing else. QString::trimmed would not do, since it also
    // removes the tab and the full-width space U+3000 that the last two rows keep.
    void patternFromEntryDropsOnlySpaces_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("as typed") << QStringLiteral("*.txt") << QStringLiteral("*.txt");
        QTest::newRow("spaces around") << QStringLiteral("   *.txt  ") << QStringLiteral("*.txt");
        QTest::newRow("spaces inside kept") << QStringLiteral(" a b.* ") << QStringLiteral("a b.*");
        // Leaves an empty pattern, which is not an error: patternTaken shows that it lists every
        // file.
        QTest::newRow("spaces only") << QStringLiteral("    ") << QStringLiteral("");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("tab is no space") << QStringLiteral("\t*.txt ") << QStringLiteral("\t*.txt");
        QTest::newRow("full-width space is no space") << QStringLiteral("\u3000*.txt") << QStringLiteral("\u3000*.txt");
    }
    void patternFromEntryDropsOnlySpaces()
    {
        QFETCH(QString, entry);
        QFETCH(QString, pattern);
        QCOMPARE(dialogs::patternFromEntry(entry), pattern);
    }

    void windowAsDesigned()
    {
        Program p;
        // Taken straight from the registry without a button, and not shown, so the design is
        // checked apart from the choice of mode.
        auto *f = p.t.context.registry.ensureAs<dialogs::SettingsDialog>(state::WindowId::SettingsDialog);
        // 5700 x 1032 twips at the offscreen screen's 15 twips a pixel.
        QCOMPARE(f->minimumSize(), QSize(380, 69));
        QCOMPARE(f->maximumSize(), f->minimumSize());
        const Qt::WindowFlags flags = f->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        // Designed figures that are not whole pixels must come back unchanged: 5292 twips are
        // 352.8 pixels and 372 are 24.8.
        QCOMPARE(twipsOf(testing::controls(f).patternBox), QRectF(120, 600, 5292, 372));
        QCOMPARE(testing::controls(f).patternBox.accessibleName(), QStringLiteral("文件格式"));
        QCOMPARE(testing::controls(f).patternLabel.text(), QStringLiteral("输入文件格式"));
        QCOMPARE(testing::controls(f).patternLabel.leftTwips(), 120.f);
        QCOMPARE(testing::controls(f).patternLabel.topTwips(), 120.f);
        QCOMPARE(testing::controls(f).patternLabel.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // families() gives the family asked for, not the one the system found, so the test does
        // not need this font to be installed.
        QCOMPARE(testing::controls(f).patternLabel.font().families().first(), QStringLiteral("宋体"));
        QCOMPARE(testing::controls(f).patternLabel.font().pointSizeF(), 12.0);
        // Sized to its caption, not to the designed 1440 x 240.
        const QFontMetrics metrics(testing::controls(f).patternLabel.font());
        // A lower bound only, because the width of the caption depends on the font in use.
        QVERIFY(widgets::twipsToPixelsX(testing::controls(f).patternLabel.widthTwips()) >=
                metrics.horizontalAdvance(testing::controls(f).patternLabel.text()));

        QCOMPARE(twipsOf(testing::controls(f).okButton), QRectF(3840, 120, 1092, 372));
        QCOMPARE(testing::controls(f).okButton.text(), QStringLiteral("确定"));
        QCOMPARE(testing::controls(f).okButton.accessibleName(), QStringLiteral("确定"));
        QCOMPARE(twipsOf(testing::controls(f).fitOption), QRectF(1680, 360, 2052, 252));
        QCOMPARE(testing::controls(f).fitOption.text(), QStringLiteral("自动调整图片大小"));
        QCOMPARE(testing::controls(f).fitOption.accessibleName(), QStringLiteral("自动调整图片大小"));
        QCOMPARE(twipsOf(testing::controls(f).keepSizeOption), QRectF(1680, 120, 1932, 252));
        QCOMPARE(testing::controls(f).keepSizeOption.text(), QStringLiteral("不自动调整图片大小"));
        QCOMPARE(testing::controls(f).keepSizeOption.accessibleName(), QStringLiteral("不自动调整图片大小"));

        // The two options are one group: choosing one clears the other.
        testing::controls(f).fitOption.setChecked(true);
        testing::controls(f).keepSizeOption.setChecked(true);
        QVERIFY(!testing::controls(f).fitOption.isChecked());
    }

    // Opens the picture settings three times in one program, so that each opening starts from what
    // the one before stored.
    void firstPictureSettingsSelectNoFittingAndTheNextWhatWasChosen()
    {
        Program p;
        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            // The flag holds while the dialog is open and is back to false after it closes, as
            // checked below.
            QCOMPARE(p.state.mainWindow.settingsForPictures, true);
            QCOMPARE(d.windowTitle(), QStringLiteral("图片设置"));
            QVERIFY(testing::controls(d).keepSizeOption.isChecked());
            QVERIFY(!testing::controls(d).fitOption.isChecked());
            QTest::mouseClick(&testing::controls(d).fitOption, Qt::LeftButton);
            QVERIFY(!testing::controls(d).keepSizeOption.isChecked());
            QTest::mouseClick(&testing::controls(d).okButton, Qt::LeftButton);
        });
        QCOMPARE(p.state.settings.fitLargePictures, true);
        QCOMPARE(p.state.mainWindow.settingsForPictures, false);

        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            // A new opening has to select the option from the stored setting, not fall back to the
            // first opening's choice.
            QVERIFY(testing::controls(d).fitOption.isChecked());
            QVERIFY(!testing::controls(d).keepSizeOption.isChecked());
            QTest::mouseClick(&testing::controls(d).keepSizeOption, Qt::LeftButton);
            QTest::mouseClick(&testing::controls(d).okButton, Qt::LeftButton);
        });
        QCOMPARE(p.state.settings.fitLargePictures, false);

        // OK without a new choice stores what is selected and so must leave the setting false.
        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            QVERIFY(testing::controls(d).keepSizeOption.isChecked());
            testing::controls(d).okButton.click();
        });
        QCOMPARE(p.state.settings.fitLargePictures, false);
    }

    void pictureModeHidesTheEntryButKeepsOkUsable()
    {
        Program p;
        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            QVERIFY(!testing::controls(d).patternBox.isVisible());
            QVERIFY(!testing::controls(d).patternLabel.isVisible());
            QVERIFY(testing::controls(d).fitOption.isVisible());
            QVERIFY(testing::controls(d).keepSizeOption.isVisible());
            // OK serves both modes, so hiding the controls of the pattern must not take it along.
            QVERIFY(testing::controls(d).okButton.isVisible());
            QVERIFY(testing::controls(d).okButton.isEnabled());
            QTest::mouseClick(&testing::controls(d).okButton, Qt::LeftButton);
        });
        // The pattern is not touched in picture mode.
        QCOMPARE(testing::controls(p.mainWindow).fileList.pattern(), QStringLiteral("*.*"));
    }

    void pictureSettingsOnlySwitchStretching_data()
    {
        QTest::addColumn<bool>("fitBefore");
        QTest::addColumn<bool>("chooseFitting");
        QTest::newRow("fitting switched on") << false << true;
        QTest::newRow("fitting switched off") << true << false;
        QTest::newRow("left off") << false << false;
    }
    // Shows a picture too large for the pane, changes the setting through the dialog, and expects
    // the stretching alone to follow: the picture's place and size and both scroll bars stay as
    // they were.
    void pictureSettingsOnlySwitchStretching()
    {
        QFETCH(bool, fitBefore);
        QFETCH(bool, chooseFitting);
        Program p;
        app::MainWindow &f = *p.mainWindow;
        // 6000 x 4500 twips are 400 x 300 pixels. The image of 600 x 400 pixels, or 9000 x 6000
        // twips, is larger in both directions.
        testing::controls(f).pane.setWidthTwips(6000);
        testing::controls(f).pane.setHeightTwips(4500);
        // PNG keeps every pixel, so the decoded picture can be compared with this image at the
        // end. QImage's comparison also takes the format into account.
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = p.dir.filePath(QStringLiteral("large.png"));
        QVERIFY(image.save(path));
        // Set before the picture is shown, so that it is laid out under the old setting.
        p.state.settings.fitLargePictures = fitBefore;
        testing::showPictureFile(f.picturePane(), path);
        testing::controls(f).horizontalBar.setValue(0);
        const QRectF pictureBefore = twipsOf(testing::controls(f).picture);
        // isHidden() tells whether the bar itself was hidden; isVisible() would also depend on the
        // windows around it.
        const bool hVisible = !testing::controls(f).horizontalBar.isHidden();
        const bool vVisible = !testing::controls(f).verticalBar.isHidden();
        const int hMax = testing::controls(f).horizontalBar.maximumTwips();

        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            (chooseFitting ? testing::controls(d).fitOption : testing::controls(d).keepSizeOption).click();
            testing::controls(d).okButton.click();
        });

        QCOMPARE(p.state.settings.fitLargePictures, (chooseFitting));
        QCOMPARE(testing::controls(f).picture.isStretched(), chooseFitting);
        // Holds in all rows: a picture that was fitted keeps its fitted rectangle after fitting is
        // switched off, and one shown at full size keeps that size when fitting is switched on.
        QCOMPARE(twipsOf(testing::controls(f).picture), pictureBefore);
        // A fitted picture shown unstretched is decoded whole, as its paint asks.
        (void)testing::controls(f).picture.grab();
        // The picture is decoded as separate work, so the test waits for it before looking at the
        // result.
        QVERIFY(testing::viewWorkDone(f.picturePane()));
        // The full 600 x 400 pixels are expected in every row, also where the picture was fitted
        // before.
        QCOMPARE(testing::controls(f).picture.picture(), image);
        QVERIFY(!testing::controls(f).picture.isHidden());
        QCOMPARE(!testing::controls(f).horizontalBar.isHidden(), hVisible);
        QCOMPARE(!testing::controls(f).verticalBar.isHidden(), vVisible);
        QCOMPARE(testing::controls(f).horizontalBar.maximumTwips(), hMax);
    }

    void patternSettingsShowTheCurrentPattern()
    {
        Program p;
        // A pattern other than the default, so that the box is seen to take it from the file list.
        testing::controls(p.mainWindow).fileList.setPattern(QStringLiteral("*.png;*.bak"));
        p.patternSettings([&](dialogs::SettingsDialog &d) {
            QCOMPARE(p.state.mainWindow.settingsForPictures, false);
            QCOMPARE(d.windowTitle(), QStringLiteral("文件格式"));
            QCOMPARE(testing::controls(d).patternBox.text(), QStringLiteral("*.png;*.bak"));
            QVERIFY(testing::controls(d).patternBox.isVisible());
            QVERIFY(testing::controls(d).patternLabel.isVisible());
            QVERIFY(testing::controls(d).okButton.isVisible());
            QVERIFY(!testing::controls(d).fitOption.isVisible());
            QVERIFY(!testing::controls(d).keepSizeOption.isVisible());
            // OK on the unchanged text has to set the same pattern again, without a refusal.
            testing::controls(d).okButton.click();
        });
        QCOMPARE(testing::controls(p.mainWindow).fileList.pattern(), QStringLiteral("*.png;*.bak"));
        // A semicolon joins alternatives. The files come in name order, not in the order of the
        // alternatives: photo.png matches the first one and is listed second.
        QCOMPARE(p.listed(), QStringList({"notes.txt.bak", "photo.png"}));
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    void patternTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("listed");
        // Matching ignores case, so B.TXT is included, and it covers the whole name, so
        // notes.txt.bak is not.
        QTest::newRow("as typed") << QStringLiteral("*.txt") << QStringLiteral("*.txt")
                                  << QStringList{"a.txt", "B.TXT"};
        QTest::newRow("spaces around") << QStringLiteral("  *.txt   ") << QStringLiteral("*.txt")
                                       << QStringList{"a.txt", "B.TXT"};
        QTest::newRow("spaces only: every file")
            << QStringLiteral("   ") << QStringLiteral("")
            << QStringList{"a.txt", "B.TXT", "notes.txt.bak", "photo.png", "README"};
        // After trimming, "*." selects names without an extension, here README alone.
        QTest::newRow("no extension") << QStringLiteral(" *. ") << QStringLiteral("*.") << QStringList{"README"};
        // A pattern that matches no file is still accepted; the list is simply empty and no
        // message appears.
        QTest::newRow("nothing matches") << QStringLiteral("*.gif") << QStringLiteral("*.gif") << QStringList{};
    }
    void patternTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QStringList, listed);
        Program p;
        p.patternSettings([&](dialogs::SettingsDialog &d) {
            // The box opens with the current pattern, which would otherwise mix with the typed
            // text.
            testing::controls(d).patternBox.clear();
            // Typed key by key, so this also shows that the box lets spaces and wildcards through.
            QTest::keyClicks(&testing::controls(d).patternBox, typed);
            QTest::mouseClick(&testing::controls(d).okButton, Qt::LeftButton);
        });
        QCOMPARE(testing::controls(p.mainWindow).fileList.pattern(), pattern);
        QCOMPARE(p.listed(), listed);
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    // Entries that cannot be a file name pattern: those with a slash, which trimming the spaces
    // does not cure, and one with a NUL in the middle.
    void refusedPatternKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("path separator") << QStringLiteral("a/b");
        QTest::newRow("directory and wildcard") << QStringLiteral(" ../*.txt ");
        QTest::newRow("NUL") << QStringLiteral("*.t") + QChar(0) + QStringLiteral("xt");
    }
    void refusedPatternKeepsTheOldOne()
    {
        QFETCH(QString, typed);
        Program p;
        // Not the default *.*, so that keeping the old pattern can be told from a reset.
        testing::controls(p.mainWindow).fileList.setPattern(QStringLiteral("*.png"));
        p.patternSettings([&](dialogs::SettingsDialog &d) {
            testing::controls(d).patternBox.setText(typed);
            testing::controls(d).okButton.click();
        });
        // Exactly one message. A mismatch leaves the test here, before front() is called on a list
        // that may be empty.
        QCOMPARE(p.t.boxes.prompts(), QStringList{Refused});
        QCOMPARE(p.t.boxes.shown.front().buttons, widgets::mb::OkOnly);
        QCOMPARE(p.t.boxes.shown.front().title, QStringLiteral("Veskarin"));
        QCOMPARE(testing::controls(p.mainWindow).fileList.pattern(), QStringLiteral("*.png"));
        QCOMPARE(p.listed(), QStringList{"photo.png"});
    }

    void closeBoxChangesNothing()
    {
        Program p;
        testing::controls(p.mainWindow).fileList.setPattern(QStringLiteral("*.txt"));
        p.patternSettings([&](dialogs::SettingsDialog &d) {
            // Would change the listed files if it were taken, so the checks below notice it.
            testing::controls(d).patternBox.setText(QStringLiteral("*.png"));
            d.close();
        });
        QCOMPARE(testing::controls(p.mainWindow).fileList.pattern(), QStringLiteral("*.txt"));
        QCOMPARE(p.listed(), QStringList({"a.txt", "B.TXT"}));

        // Gives the picture a known state, so that the choice of fitting abandoned below would
        // show if it reached it.
        testing::controls(p.mainWindow).picture.setStretched(false);
        p.pictureSettings([&](dialogs::SettingsDialog &d) {
            testing::controls(d).fitOption.click();
            d.close();
        });
        QCOMPARE(p.state.settings.fitLargePictures, false);
        QCOMPARE(p.state.mainWindow.settingsForPictures, false);
        QVERIFY(!testing::controls(p.mainWindow).picture.isStretched());
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    // QDialog would reject on Esc and press a default button on Return. Here both leave the dialog
    // open, and it takes a click on OK to end it.
    void escapeClosesNothing()
    {
        Program p;
        p.patternSettings([&](dialogs::SettingsDialog &d) {
            QTest::keyClick(&testing::controls(d).patternBox, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            QTest::keyClick(&testing::controls(d).patternBox, Qt::Key_Return);
            QVERIFY(d.isVisible());
            testing::controls(d).okButton.click();
        });
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
