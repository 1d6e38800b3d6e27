// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/registry.h"
#include "system/error.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Checks how the window registry creates, shows and drops windows. Each test builds its own
// registry and gives it factories for plain widgets or dialogs, so only the registry's bookkeeping
// is under test. One window per id is made on demand, a closed one leaves its slot free for a new
// one, and the last two tests cover how showing and closing interact with the event loop.
class RegistryTest : public QObject {
    Q_OBJECT
private slots:
    void createsOnFirstUseAndAgainAfterClosing()
    {
        state::Registry registry;
        int loads = 0;
        registry.setFactory(state::WindowId::FullScreenViewer, [&] {
            ++loads;
            return new QWidget;
        });
        // Asked before the first ensure(), since existing() must report a window without making
        // one.
        QVERIFY(!registry.existing(state::WindowId::FullScreenViewer));
        QWidget *first = registry.ensure(state::WindowId::FullScreenViewer);
        QCOMPARE(registry.ensure(state::WindowId::FullScreenViewer), first);
        QCOMPARE(loads, 1);
        registry.showModeless(state::WindowId::FullScreenViewer);
        QVERIFY(first->isVisible());
        QVERIFY(registry.unload(state::WindowId::FullScreenViewer));
        // Runs events until the entry is gone, so the ensure() below cannot hand back the old
        // window and must call the factory a second time.
        QTRY_VERIFY(!registry.existing(state::WindowId::FullScreenViewer));
        registry.ensure(state::WindowId::FullScreenViewer);
        QCOMPARE(loads, 2);
        registry.unload(state::WindowId::FullScreenViewer);
    }

    void windowWithoutFactoryIsAnError()
    {
        state::Registry registry;
        QVERIFY_THROWS_EXCEPTION(sys::Error, registry.ensure(state::WindowId::SettingsDialog));
    }

    void modalShowReturnsOnlyAfterTheDialogClosed()
    {
        state::Registry registry;
        registry.setFactory(state::WindowId::IntervalDialog, [] { return new QDialog; });
        bool wasOpen = false;
        // Queued before showModal() because that call blocks; the timer fires in the event loop
        // running inside it, and closing the dialog there is what lets the call return.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(registry.existing(state::WindowId::IntervalDialog));
            wasOpen = dialog && dialog->isVisible();
            dialog->close();
        });
        registry.showModal(state::WindowId::IntervalDialog);
        QVERIFY(wasOpen);
        QTRY_VERIFY(!registry.existing(state::WindowId::IntervalDialog));
    }

    void programEndsWhenTheLastWindowCloses()
    {
        state::Registry registry;
        registry.setFactory(state::WindowId::MainWindow, [] { return new QWidget; });
        registry.setFactory(state::WindowId::TextViewer, [] { return new QWidget; });
        registry.showModeless(state::WindowId::MainWindow);
        registry.showModeless(state::WindowId::TextViewer);
        QApplication::setQuitOnLastWindowClosed(true);
        bool stillRunningAfterFirst = false;
        QTimer::singleShot(0, this, [&] { registry.unload(state::WindowId::MainWindow); });
        // Runs only if the loop outlived the first window, which went at 0 ms; an early quit
        // leaves the flag false.
        QTimer::singleShot(50, this, [&] {
            stillRunningAfterFirst = true;
            registry.unload(state::WindowId::TextViewer);
        });
        // Exit code 1 turns a loop that never ends into a failed comparison.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // never reached when all is well
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(stillRunningAfterFirst);
    }
};

QTEST_MAIN(RegistryTest)
#include "tst_registry.moc"
