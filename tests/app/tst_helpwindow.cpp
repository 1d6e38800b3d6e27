// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpkey.h"
#include "app/helpwindow.h"
#include "app/keytable.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "dialogs/intervaldialog.h"
#include "picture/fullscreenviewer.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "text/textviewer.h"
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using state::WindowId;

namespace {

// The program's windows with F1 watched, as the program starts them.
struct Program {
    // Declaration order matters here: the key watcher and the main window are both made from this
    // context, so it is built before them and destroyed after them.
    testing::TestContext t;
    app::HelpKey helpKey{t.context.registry};
    app::MainWindow *mainWindow = t.mainWindow();

    // Looks the window up without creating it, so a null result tells a test that no help window
    // is open.
    [[nodiscard]] app::HelpWindow *help() const
    {
        return t.context.registry.existingAs<app::HelpWindow>(WindowId::HelpWindow);
    }
};

QString translated(const sys::UiText &text)
{
    return text.translated();
}

// The rows of README.md's "Keys" table, each as its three cells.
QList<QStringList> readmeKeyRows()
{
    // If the file can't be opened the list is empty, and the comparison with the key table then
    // fails at its first row.
    QFile readme(QStringLiteral(VESKARIN_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    // A missing heading gives -1: the search below is skipped, adding 2 makes 1, and the row
    // loop's test for more than 1 ends it at once with no rows. A heading without a table runs to
    // the end of the file and gives none either.
    qsizetype at = lines.indexOf(QStringLiteral("## Keys"));
    while (at >= 0 && at < lines.size() && !lines[at].startsWith(QLatin1Char('|')))
        ++at;
    QList<QStringList> rows;
    // After the header and the line under it.
    for (at += 2; at > 1 && at < lines.size() && lines[at].startsWith(QLatin1String("| ")); ++at) {
        const QString line = lines[at].trimmed();
        // Drops the "| " in front and the " |" behind, two characters each, then splits. "| a | b
        // | c |" has 13 characters, so the middle 9, "a | b | c", become three cells. Extra
        // padding stays in the cells and shows up as a difference.
        rows << line.mid(2, line.size() - 4).split(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

// Every test makes its own Program, so no window is carried over from one test to the next.
class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so the factories are in place before a widget is first asked for
    // its accessible interface.
    void initTestCase() { widgets::installAccessibleFactories(); }

    // F1 in any window, whatever has the focus there, and the buttons called
    // 帮助 open one help window; asked for again, the same one comes to the front.
    void everyWayToHelpOpensTheOneWindow_data()
    {
        QTest::addColumn<QString>("way");
        // The row's name is also its value, which the test compares with the same literals. The
        // last one has no branch of its own: whatever matches no other name clicks the button.
        for (const char *way :
             {"F1 on the file list", "F1 on the pane", "F1 in the text viewer", "F1 in the find window",
              "F1 in the full-screen viewer", "F1 in the help window", "the main window's 帮助"})
            QTest::newRow(way) << QString::fromUtf8(way);
    }
    void everyWayToHelpOpensTheOneWindow()
    {
        QFETCH(QString, way);
        Program p;
        // Kept as one step because it runs twice: first to open the window, then to ask again
        // while it is open.
        const auto ask = [&] {
            if (way == QLatin1String("F1 on the file list")) {
                QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1);
            } else if (way == QLatin1String("F1 on the pane")) {
                QTest::keyClick(&testing::controls(p.mainWindow).pane, Qt::Key_F1);
            } else if (way == QLatin1String("F1 in the text viewer")) {
                auto *viewer = p.t.context.registry.ensureAs<text::TextViewer>(WindowId::TextViewer);
                QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_F1);
            } else if (way == QLatin1String("F1 in the find window")) {
                auto *viewer = p.t.context.registry.ensureAs<text::TextViewer>(WindowId::TextViewer);
                viewer->showFindWindow();
                QTest::keyClick(&testing::controls(viewer->findWindow()).queryField, Qt::Key_F1);
            } else if (way == QLatin1String("F1 in the full-screen viewer")) {
                QTest::keyClick(p.t.context.registry.ensure(WindowId::FullScreenViewer), Qt::Key_F1);
            } else if (way == QLatin1String("F1 in the help window")) {
                // The window has to be there before F1 can be pressed in it, so this way checks
                // that the key opens no second one.
                p.t.context.registry.showModeless(WindowId::HelpWindow);
                QTest::keyClick(&testing::controls(p.help()).helpContent, Qt::Key_F1);
            } else {
                QTest::mouseClick(&testing::controls(p.mainWindow).helpButton, Qt::LeftButton);
            }
        };
        ask();
        // Turns null if the window is destroyed, so closing it and making another on the second
        // request fails the comparison below, even if the new one got the same address.
        const QPointer<app::HelpWindow> first = p.help();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        first->lower();
        ask();
        QCOMPARE(p.help(), first.data());
        QVERIFY(first->isVisible());
        // Counts the real top-level windows as well, since the registry's answer alone would not
        // show a stray second one.
        int helpWindows = 0;
        for (const QWidget *window : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<const app::HelpWindow *>(window) && window->isVisible();
        QCOMPARE(helpWindows, 1);
    }

    // Only F1 itself: with a modifier it is some other key.
    void f1WithAModifierIsNoHelp()
    {
        Program p;
        QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(!p.help());
    }

    void escClosesIt()
    {
        Program p;
        QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1);
        app::HelpWindow *help = p.help();
        QVERIFY(help);
        // Sent to the text, not to the window, so Esc must work from where a reader's focus would
        // be.
        QTest::keyClick(&testing::controls(help).helpContent, Qt::Key_Escape);
        // Carries out pending deferred deletions now; no event loop runs here to do it before the
        // registry is asked again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.help());
        QVERIFY(p.mainWindow->isVisible());
    }

    // Asked for from a dialog that waits for its answer, the help comes up
    // modal over it, where it can be read and closed; a help window already
    // open, which the dialog locks, comes over it the same way.
    void helpFromAModalDialogComesOverIt_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("its 帮助") << false << true;
        QTest::newRow("F1 in it") << false << false;
        QTest::newRow("its 帮助, the help open before") << true << true;
        QTest::newRow("F1 in it, the help open before") << true << false;
    }
    void helpFromAModalDialogComesOverIt()
    {
        QFETCH(bool, openBefore);
        QFETCH(bool, byButton);
        Program p;
        if (openBefore)
            QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1);
        const QPointer<app::HelpWindow> before = p.help();
        // Results are noted in the callback and checked after the dialog has closed. A failing
        // QVERIFY in there would return before closeDialog() and leave showModal() waiting.
        bool helpOnTop = false;
        bool dialogWaiting = false;
        // Must be queued before showModal(), which doesn't return until the dialog closes; the
        // callback then runs inside the dialog's wait.
        QTimer::singleShot(0, [&] {
            auto *dialog = p.t.context.registry.existingAs<dialogs::IntervalDialog>(WindowId::IntervalDialog);
            dialogWaiting = dialog && QApplication::activeModalWidget() == dialog;
            if (byButton)
                QTest::mouseClick(&testing::controls(dialog).helpButton, Qt::LeftButton);
            else
                QTest::keyClick(&testing::controls(dialog).intervalBox, Qt::Key_F1);
            // Reached while the help is still open, so asking for it must not block as the dialog
            // does. Being the active modal widget means the dialog no longer locks it out.
            helpOnTop = p.help() && QApplication::activeModalWidget() == p.help();
            QTest::keyClick(&testing::controls(p.help()).helpContent, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Ends the wait in showModal(), after the help above it is gone.
            dialog->closeDialog();
        });
        p.t.context.registry.showModal(WindowId::IntervalDialog);
        QVERIFY(dialogWaiting);
        QVERIFY(helpOnTop);
        // The window from before the dialog must be gone too, not left open behind a second one.
        if (openBefore)
            QVERIFY(!before);
        QVERIFY(!p.help());
        // Opened again from the main window, it is a window like the others.
        QTest::keyClick(&testing::controls(p.mainWindow).fileList, Qt::Key_F1);
        QVERIFY(p.help());
        // Modality taken on over the dialog must not stick, or the help would lock the main
        // window.
        QCOMPARE(p.help()->windowModality(), Qt::NonModal);
    }

    // What the program does, every key with where it works and what it
    // does, the picture formats, where unsaved texts are kept on this
    // machine, the version and the licence.
    void itSaysWhatAUserNeeds()
    {
        QTemporaryDir state;
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        // Set before the program is made, so that the help text names this directory instead of
        // the user's own.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        // Also restores the variable when a check fails and returns early. Program is declared
        // later and so is torn down first, still under the temporary setting.
        const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", before); });
        Program p;
        p.t.context.registry.showModeless(WindowId::HelpWindow);
        const QString shown = testing::controls(p.help()).helpContent.toPlainText();
        QVERIFY(shown.contains(QStringLiteral("简体中文界面的文件浏览器")));
        QVERIFY(shown.contains(QStringLiteral("拖到主窗口上")));
        for (const app::KeyRow &row : app::keyTable()) {
            // Both values go in with one arg() call, so a percent sign and digit in the first
            // can't be taken for a place marker.
            const QString keys = translated(app::KeysWhereFormat).arg(translated(row.keys), translated(row.where));
            // The action must stand on the very next line, so a key paired with another row's
            // action fails. The untranslated key text names the row in the failure.
            QVERIFY2(shown.contains(keys + QLatin1Char('\n') + translated(row.action)), row.keys.source);
        }
        for (const char *format : {"JPEG", "HEIC/HEIF、AVIF", "JPEG XL", "SVG", "相机RAW", "WebP"})
            QVERIFY2(shown.contains(QString::fromUtf8(format)), format);
        // A path made up for this run can only appear if the text is built from the actual
        // setting.
        QVERIFY(shown.contains(state.path() + QStringLiteral("/veskarin/")));
        QVERIFY(shown.contains(QStringLiteral("Veskarin " VESKARIN_VERSION)));
        QVERIFY(shown.contains(QStringLiteral("版本：" VESKARIN_VERSION)));
        QVERIFY(shown.contains(QStringLiteral("GPL-3.0-or-later")));
    }

    // Named and described for a screen reader, which reads the whole text;
    // the text can be selected and copied, not edited.
    void aScreenReaderReadsIt()
    {
        Program p;
        p.t.context.registry.showModeless(WindowId::HelpWindow);
        app::HelpWindow *help = p.help();
        QCOMPARE(help->windowTitle(), QStringLiteral("帮助"));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(help);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("帮助"));
        QAccessibleInterface *content = QAccessible::queryAccessibleInterface(&testing::controls(help).helpContent);
        QCOMPARE(content->text(QAccessible::Name), QStringLiteral("帮助内容"));
        QVERIFY(content->text(QAccessible::Description).contains(QStringLiteral("Esc")));
        QVERIFY(content->state().readOnly);
        QAccessibleTextInterface *text = content->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), testing::controls(help).helpContent.toPlainText());
        // With the cursor at the start, an editable text would now begin with this letter.
        QTest::keyClicks(&testing::controls(help).helpContent, QStringLiteral("x"));
        QVERIFY(!testing::controls(help).helpContent.toPlainText().startsWith(QLatin1Char('x')));
        testing::controls(help).helpContent.selectAll();
        // Sizes are compared, not texts, because selectedText() separates paragraphs with U+2029
        // where toPlainText() has a newline, one character for one.
        QCOMPARE(testing::controls(help).helpContent.textCursor().selectedText().size(),
                 testing::controls(help).helpContent.toPlainText().size());
    }

    // README.md's table of keys says what the help window says in English,
    // row by row, from the one table in the program.
    void theReadmeKeysAreTheProgramsOwn()
    {
        // Puts cells back into the README's row form, so a failure prints both rows whole.
        const auto line = [](const QStringList &cells) {
            return QStringLiteral("| %1 |").arg(cells.join(QStringLiteral(" | ")));
        };
        app::Translations english(app::Language::English);
        QStringList expected;
        for (const app::KeyRow &row : app::keyTable())
            expected << line(
                {english.translated(row.keys), english.translated(row.where), english.translated(row.action)});
        QStringList written;
        for (const QStringList &cells : readmeKeyRows())
            written << line(cells);
        // Runs to the longer list and fills the shorter with "(no row)". With 12 keys and 11 rows
        // written, the last step compares that text with the twelfth key and so shows which row is
        // missing.
        for (qsizetype i = 0; i < std::max(expected.size(), written.size()); ++i)
            QCOMPARE(written.value(i, QStringLiteral("(no row)")), expected.value(i, QStringLiteral("(no row)")));
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
