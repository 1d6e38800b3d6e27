// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a desktop of two screens of different sizes: a screen
// 1280 x 1024 pixels (the primary one) beside one of
// 1024 x 768, both at 96 dpi (15 twips a pixel). The offscreen platform is
// given the two screens before the application starts.

#include "app/mainwindow.h"
#include "support/controls.h"
#include "support/fakes.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

} // namespace

class TwoScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("large"));
    }

    // The window system puts the window on the smaller screen once it is up:
    // the pane is sized from that screen, 1024 x 768 pixels less the column
    // and the bottom, as the window opens there.
    void paneIsSizedFromTheScreenTheWindowOpensOn()
    {
        testing::TestContext t;
        auto *form = t.mainWindow();
        QWindow *window = form->windowHandle();
        QVERIFY(window);
        window->setScreen(screenNamed(QStringLiteral("small")));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->screen()->name(), QStringLiteral("small"));
        QCOMPARE(testing::controls(form).pane.widthTwips(), 13160.0f);  // 1024 x 15 - 2200
        QCOMPARE(testing::controls(form).pane.heightTwips(), 10520.0f); // 768 x 15 - 1000
        QCOMPARE(testing::controls(form).horizontalBar.widthTwips(), 13160.0f);
        QCOMPARE(testing::controls(form).verticalBar.leftTwips(), 13160.0f);

        // Once the user has used the window, the pane stays where it is put.
        QTest::mouseClick(window, Qt::LeftButton, {}, testing::controls(form).pane.geometry().center());
        window->setScreen(screenNamed(QStringLiteral("large")));
        QCOMPARE(testing::controls(form).pane.widthTwips(), 13160.0f);
        QCOMPARE(testing::controls(form).pane.heightTwips(), 10520.0f);
    }

    void paneOfAWindowThatStaysOnThePrimaryScreen()
    {
        testing::TestContext t;
        auto *form = t.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->screen()->name(), QStringLiteral("large"));
        QCOMPARE(testing::controls(form).pane.widthTwips(), 17000.0f);  // 1280 x 15 - 2200
        QCOMPARE(testing::controls(form).pane.heightTwips(), 14360.0f); // 1024 x 15 - 1000
    }
};

int main(int argc, char **argv)
{
    const std::filesystem::path screens =
        std::filesystem::temp_directory_path() / ("veskarin-twoscreens-" + std::to_string(getpid()) + ".json");
    // The offscreen platform makes the screen whose name sorts first the primary one.
    std::ofstream(screens) << R"({"screens": [)"
                           << R"({"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},)"
                           << R"({"name": "small", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96})"
                           << "]}";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    int result = 0;
    {
        QApplication application(argc, argv);
        TwoScreensTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove(screens);
    return result;
}

#include "tst_twoscreens.moc"
