#include "runtime/error.h"
#include "state/registry.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class RegistryTest : public QObject {
    Q_OBJECT
private slots:
    void createsOnFirstUseAndAgainAfterClosing()
    {
        app::Registry registry;
        int loads = 0;
        registry.setFactory(app::WindowId::Form6, [&] {
            ++loads;
            return new QWidget;
        });
        QVERIFY(!registry.existing(app::WindowId::Form6));
        QWidget *first = registry.ensure(app::WindowId::Form6);
        QCOMPARE(registry.ensure(app::WindowId::Form6), first);
        QCOMPARE(loads, 1);
        registry.showModeless(app::WindowId::Form6);
        QVERIFY(first->isVisible());
        QVERIFY(registry.unload(app::WindowId::Form6));
        QTRY_VERIFY(!registry.existing(app::WindowId::Form6));
        registry.ensure(app::WindowId::Form6);
        QCOMPARE(loads, 2);
        registry.unload(app::WindowId::Form6);
    }

    void windowWithoutFactoryIsAnError()
    {
        app::Registry registry;
        QVERIFY_THROWS_EXCEPTION(runtime::Error, registry.ensure(app::WindowId::Form2));
    }

    void modalShowReturnsOnlyAfterTheDialogClosed()
    {
        app::Registry registry;
        registry.setFactory(app::WindowId::Form7, [] { return new QDialog; });
        bool wasOpen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(registry.existing(app::WindowId::Form7));
            wasOpen = dialog && dialog->isVisible();
            dialog->close();
        });
        registry.showModal(app::WindowId::Form7);
        QVERIFY(wasOpen);
        QTRY_VERIFY(!registry.existing(app::WindowId::Form7));
    }

    void programEndsWhenTheLastWindowCloses()
    {
        app::Registry registry;
        registry.setFactory(app::WindowId::Form1, [] { return new QWidget; });
        registry.setFactory(app::WindowId::Form3, [] { return new QWidget; });
        registry.showModeless(app::WindowId::Form1);
        registry.showModeless(app::WindowId::Form3);
        QApplication::setQuitOnLastWindowClosed(true);
        bool stillRunningAfterFirst = false;
        QTimer::singleShot(0, this, [&] { registry.unload(app::WindowId::Form1); });
        QTimer::singleShot(50, this, [&] {
            stillRunningAfterFirst = true;
            registry.unload(app::WindowId::Form3);
        });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // never reached when all is well
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(stillRunningAfterFirst);
    }
};

QTEST_MAIN(RegistryTest)
#include "tst_registry.moc"
