// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows keep their designed proportions at every screen density. Each
// density is a 13 1/3 x 8 1/3 inch screen (1280 x 800 pixels at 96 dpi), so
// the same twips must cover the same share of it, whether the program works at
// a logical dpi above 96 (Qt's scaling switched off) or Qt turns the density
// into a device pixel ratio. Qt fixes the density when the application object
// is made, so main() runs this program once per density, in a child process.

#include "app/mainwindow.h"
#include "dialogs/intervaldialog.h"
#include "dialogs/settingsdialog.h"
#include "picture/fullscreenviewer.h"
#include "support/controls.h"
#include "support/designed.h"
#include "support/fakes.h"
#include "system/convert.h"
#include "text/textviewer.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Density {
    const char *name;
    int dotsPerInch;   // device pixels per inch of the screen
    double pixelRatio; // device pixels per Qt pixel
    // As a user would set it before starting the program.
    const char *environment;
    // The text viewer's outer width in twips: its designed 6120 and the
    // offscreen platform's frame of 2 Qt pixels a side (1 where a Qt pixel
    // is two device pixels).
    float viewerOuterWidth;

    [[nodiscard]] double logicalDpi() const { return dotsPerInch / pixelRatio; }
    [[nodiscard]] int screenWidth() const { return dotsPerInch * 40 / 3; }
    [[nodiscard]] int screenHeight() const { return dotsPerInch * 25 / 3; }
};

constexpr Density Densities[] = {
    {"192 dpi", 192, 1.0, "QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=192", 6150},
    {"144 dpi", 144, 1.0, "QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144", 6160},
    {"192 dpi scaled by Qt", 192, 2.0, "QT_FONT_DPI=192", 6150},
    {"144 dpi by scale factor", 144, 1.5, "QT_SCALE_FACTOR=1.5", 6150},
    // Qt rounds 1.5 up to 2 and is left with 72 logical dpi.
    {"144 dpi rounded up", 144, 2.0, "QT_FONT_DPI=144 QT_SCALE_FACTOR_ROUNDING_POLICY=Round", 6160},
};

constexpr const char *DensityVariable = "VESKARIN_TEST_DENSITY";

// The whole screen in twips, the same at every density.
constexpr float ScreenWidthTwips = 19200;
constexpr float ScreenHeightTwips = 12000;

const Density *chosen = nullptr;

// Twips to Qt pixels at the density under test, rounded half away from zero.
int px(double twips)
{
    return static_cast<int>(std::lround(twips * chosen->logicalDpi() / 1440.0));
}

QRect pixelsOf(const QRectF &twips)
{
    return {px(twips.left()), px(twips.top()), std::max(0, px(twips.width())), std::max(0, px(twips.height()))};
}

using testing::twipsOf;

// The width a button leaves its caption once the style has drawn its frame
// (or, for an option, its round button).
int captionRoom(const QAbstractButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QStyle::SubElement contents =
        qobject_cast<const QRadioButton *>(&button) ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents;
    return button.style()->subElementRect(contents, &option, &button).width();
}

void verifyCaptionFits(const QAbstractButton &button)
{
    const int needed = button.fontMetrics().horizontalAdvance(button.text());
    QVERIFY2(needed <= captionRoom(button),
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels, its button has room for %3")
                            .arg(button.text())
                            .arg(needed)
                            .arg(captionRoom(button))));
}

// A control of a window lies inside it.
void verifyInside(const QWidget &window, const QWidget &control)
{
    QVERIFY2(window.rect().contains(control.geometry()),
             qPrintable(control.accessibleName() + QStringLiteral(" sticks out of its window")));
}

void showAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QImage solidPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("density: %s (%s)", chosen->name, chosen->environment); }

    void densityAsSet()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->logicalDotsPerInchX(), chosen->logicalDpi());
        QCOMPARE(screen->logicalDotsPerInchY(), chosen->logicalDpi());
        QCOMPARE(screen->devicePixelRatio(), chosen->pixelRatio);
        QCOMPARE(widgets::twipsPerPixelX(), 1440.0 / chosen->logicalDpi());
        QCOMPARE(widgets::twipsPerPixelY(), 1440.0 / chosen->logicalDpi());
        // An inch of twips covers an inch of the screen.
        QCOMPARE(widgets::twipsToPixelsX(1440) * chosen->pixelRatio, double(chosen->dotsPerInch));
        const QSize screenSize = screen->availableGeometry().size();
        QCOMPARE(widgets::pixelsToTwipsX(screenSize.width()), ScreenWidthTwips);
        QCOMPARE(widgets::pixelsToTwipsY(screenSize.height()), ScreenHeightTwips);
    }

    void mainWindowControlsAsDesigned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRectF>("twips");
        for (const testing::DesignedControl &designed : testing::designedMainWindowColumn())
            QTest::newRow(qPrintable(designed.name)) << designed.name << designed.twips;
        // sizePane at load: the maximised window less 2200 x 1000 twips.
        QTest::newRow("pane") << "pane" << QRectF(5, 5, 17000, 11000);
    }
    void mainWindowControlsAsDesigned()
    {
        QFETCH(QString, control);
        QFETCH(QRectF, twips);
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const auto [widget, actual] = testing::placedControl(*f, control);
        QCOMPARE(actual, twips);
        QCOMPARE(widget->geometry(), pixelsOf(twips));
        // The same share of the screen as at any other density.
        const QSize screen = f->screen()->availableGeometry().size();
        QVERIFY(std::abs(widget->x() - screen.width() * twips.left() / ScreenWidthTwips) <= 1);
        QVERIFY(std::abs(widget->width() - screen.width() * twips.width() / ScreenWidthTwips) <= 1);
        QVERIFY(std::abs(widget->height() - screen.height() * twips.height() / ScreenHeightTwips) <= 1);
        verifyInside(*f, *widget);
        if (auto *button = qobject_cast<widgets::Button *>(widget))
            verifyCaptionFits(*button);
    }

    // A picture 300 x 200 pixels larger than the pane pans by exactly that much.
    void scrollBarsSpanWhatThePictureExceedsThePaneBy()
    {
        testing::TestContext t;
        app::MainWindow *f = t.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QSize pane = testing::controls(f).pane.size();
        testing::controls(f).picture.setPicture(solidPicture(pane + QSize(300, 200)));
        f->resetScrollBars();

        QVERIFY(!testing::controls(f).horizontalBar.isHidden());
        QVERIFY(!testing::controls(f).verticalBar.isHidden());
        QCOMPARE(testing::controls(f).horizontalBar.geometry(),
                 pixelsOf({0, testing::controls(f).pane.heightTwips(), testing::controls(f).pane.widthTwips(), 252}));
        QCOMPARE(testing::controls(f).verticalBar.geometry(),
                 pixelsOf({testing::controls(f).pane.widthTwips(), 0, 252, testing::controls(f).pane.heightTwips()}));
        QVERIFY(std::abs(px(testing::controls(f).horizontalBar.maximumTwips()) - 300) <= 1);
        QVERIFY(std::abs(px(testing::controls(f).verticalBar.maximumTwips()) - 200) <= 1);

        testing::controls(f).horizontalBar.setValue(testing::controls(f).horizontalBar.maximumTwips());
        testing::controls(f).verticalBar.setValue(testing::controls(f).verticalBar.maximumTwips());
        QVERIFY(std::abs(testing::controls(f).picture.geometry().right() - testing::controls(f).pane.rect().right()) <=
                1);
        QVERIFY(std::abs(testing::controls(f).picture.geometry().bottom() -
                         testing::controls(f).pane.rect().bottom()) <= 1);
    }

    // Labels that size themselves to their caption show all of it.
    void labelsShowTheirWholeCaption_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("slideshow switch") << "MainWindow.slideshowSwitch";
        QTest::newRow("interval label") << "IntervalDialog.intervalLabel";
        QTest::newRow("pattern label") << "SettingsDialog.patternLabel";
    }
    void labelsShowTheirWholeCaption()
    {
        QFETCH(QString, label);
        testing::TestContext t;
        state::Registry &windows = t.context.registry;
        const std::map<QString, std::function<widgets::Label *()>> labels{
            {"MainWindow.slideshowSwitch",
             [&] {
                 return &testing::controls(windows.ensureAs<app::MainWindow>(state::WindowId::MainWindow))
                             .slideshowSwitch;
             }},
            {"IntervalDialog.intervalLabel",
             [&] {
                 return &testing::controls(windows.ensureAs<dialogs::IntervalDialog>(state::WindowId::IntervalDialog))
                             .intervalLabel;
             }},
            {"SettingsDialog.patternLabel",
             [&] {
                 return &testing::controls(windows.ensureAs<dialogs::SettingsDialog>(state::WindowId::SettingsDialog))
                             .patternLabel;
             }},
        };
        widgets::Label *l = labels.at(label)();
        QCOMPARE(l->geometry(), pixelsOf(twipsOf(*l)));
        // A framed label indents its text by half an "x" unless told otherwise.
        const int indent =
            l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance(u'x') / 2 : 0);
        const int needed = indent + l->fontMetrics().horizontalAdvance(l->text());
        QVERIFY2(needed <= l->contentsRect().width(), qPrintable(QStringLiteral("%1 needs %2 pixels and has %3")
                                                                     .arg(l->text())
                                                                     .arg(needed)
                                                                     .arg(l->contentsRect().width())));
        QVERIFY(l->fontMetrics().tightBoundingRect(l->text()).height() <= l->contentsRect().height());
        // The slideshow switch stays clear of the button below it.
        if (label == QLatin1String("MainWindow.slideshowSwitch")) {
            const app::MainWindow *f = windows.ensureAs<app::MainWindow>(state::WindowId::MainWindow);
            QVERIFY(l->geometry().bottom() < testing::controls(f).pictureFittingButton.geometry().top());
        }
    }

    // A stretched picture is drawn with the screen's own pixels: a picture of
    // exactly the control's size in device pixels keeps every pixel, also
    // where Qt scales the screen (by 2, or by 1.5, where a device pixel is
    // no whole number of Qt's).
    void stretchedPicturesUseTheScreensPixels()
    {
        QWidget window;
        widgets::ImageControl image(&window);
        const QSize logical(40, 30);
        const QSize device = logical * chosen->pixelRatio;
        QImage stripes(device, QImage::Format_RGB32);
        for (int x = 0; x < device.width(); ++x)
            for (int y = 0; y < device.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
        image.setPicture(stripes);
        image.setStretched(true);
        image.setGeometry(QRect(QPoint(0, 0), logical));
        window.resize(logical);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shown = image.grab().toImage();
        QCOMPARE(shown.size(), device);
        for (int x = 0; x < 6; ++x)
            QCOMPARE(shown.pixel(x, 7), stripes.pixel(x, 7));
    }

    void textViewerLaysItselfOut()
    {
        testing::TestContext t;
        text::TextViewer *v = t.context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
        t.context.registry.showModeless(state::WindowId::TextViewer);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // setUp: the outer height is the screen's less 300 twips.
        QCOMPARE(v->frameGeometry().height(), px(11700));
        QCOMPARE(v->width(), px(6120));
        QCOMPARE(float(v->frameGeometry().width() * 1440 / chosen->logicalDpi()), chosen->viewerOuterWidth);

        // The text 150 twips narrower than the window and 1000 less tall;
        // the row of buttons 100 below it, from W / 2 - 2716, 1022 apart.
        const float w = chosen->viewerOuterWidth;
        QTRY_COMPARE(twipsOf(testing::controls(v).textBox), QRectF(20, 0, w - 150, 10700));
        QCOMPARE(testing::controls(v).textBox.geometry(), pixelsOf(twipsOf(testing::controls(v).textBox)));
        verifyInside(*v, testing::controls(v).textBox);
        const std::pair<widgets::Button *, float> row[] = {{&testing::controls(v).openButton, w / 2 - 2716},
                                                           {&testing::controls(v).readingIntervalButton, w / 2 - 1694},
                                                           {&testing::controls(v).autoReadingButton, w / 2 - 672},
                                                           {&testing::controls(v).saveButton, w / 2 + 350},
                                                           {&testing::controls(v).closeButton, w / 2 + 1372}};
        const QWidget *previous = nullptr;
        for (const auto &[button, left] : row) {
            QCOMPARE(twipsOf(*button), QRectF(left, 10800, 972, 372));
            QCOMPARE(button->geometry(), pixelsOf(twipsOf(*button)));
            verifyInside(*v, *button);
            verifyCaptionFits(*button);
            QVERIFY(button->geometry().top() > testing::controls(v).textBox.geometry().bottom());
            if (previous)
                QVERIFY(button->geometry().left() > previous->geometry().right());
            previous = button;
        }

        // The viewer leaves the main window's column of buttons and lists free,
        // so that another file can be clicked while it is open.
        app::MainWindow *f = t.mainWindow();
        t.context.registry.showModeless(state::WindowId::MainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        for (const QWidget *control : std::initializer_list<const QWidget *>{
                 &testing::controls(f).slideshowIntervalButton, &testing::controls(f).slideshowSwitch,
                 &testing::controls(f).pictureFittingButton, &testing::controls(f).folderList,
                 &testing::controls(f).fileList})
            QVERIFY(!v->frameGeometry().intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
    }

    void clipboardViewerLaysItselfOut()
    {
        testing::TestContext t;
        t.platform.clipboardString = QStringLiteral("剪贴板里的文字");
        t.context.registry.showModeless(state::WindowId::FullScreenViewer);
        auto *v = t.context.registry.existingAs<picture::FullScreenViewer>(state::WindowId::FullScreenViewer);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCOMPARE(v->geometry(), v->screen()->availableGeometry());
        QTRY_COMPARE(twipsOf(testing::controls(v).textBox), QRectF(100, 100, 18900, 11000));
        QCOMPARE(testing::controls(v).textBox.geometry(), pixelsOf(twipsOf(testing::controls(v).textBox)));
        QCOMPARE(twipsOf(testing::controls(v).exitButton), QRectF(9600, 11200, 972, 372));
        QCOMPARE(testing::controls(v).exitButton.geometry(), pixelsOf(twipsOf(testing::controls(v).exitButton)));
        verifyInside(*v, testing::controls(v).exitButton);
        verifyCaptionFits(testing::controls(v).exitButton);
    }

    void intervalDialogAsDesigned()
    {
        testing::TestContext t;
        auto *d = t.context.registry.ensureAs<dialogs::IntervalDialog>(state::WindowId::IntervalDialog);
        showAndWait(*d);
        QCOMPARE(d->size(), QSize(px(4248), px(2820)));
        const std::pair<QWidget *, QRectF> controls[] = {{&testing::controls(d).intervalBox, {120, 720, 1332, 372}},
                                                         {&testing::controls(d).okButton, {120, 2160, 972, 372}},
                                                         {&testing::controls(d).helpButton, {3120, 2160, 972, 372}},
                                                         {&testing::controls(d).exitButton, {1200, 2160, 972, 372}}};
        for (const auto &[control, twips] : controls) {
            QCOMPARE(control->geometry(), pixelsOf(twips));
            verifyInside(*d, *control);
        }
        verifyInside(*d, testing::controls(d).intervalLabel);
        QVERIFY(testing::controls(d).intervalLabel.geometry().bottom() <
                testing::controls(d).intervalBox.geometry().top());
        for (const widgets::Button *button :
             {&testing::controls(d).okButton, &testing::controls(d).helpButton, &testing::controls(d).exitButton})
            verifyCaptionFits(*button);
    }

    void pictureSettingsAsDesigned()
    {
        testing::TestContext t;
        t.context.state.mainWindow.settingsForPictures = true;
        auto *d = t.context.registry.ensureAs<dialogs::SettingsDialog>(state::WindowId::SettingsDialog);
        showAndWait(*d);
        QCOMPARE(d->size(), QSize(px(5700), px(1032)));
        QCOMPARE(testing::controls(d).okButton.geometry(), pixelsOf({3840, 120, 1092, 372}));
        QCOMPARE(testing::controls(d).fitOption.geometry(), pixelsOf({1680, 360, 2052, 252}));
        QCOMPARE(testing::controls(d).keepSizeOption.geometry(), pixelsOf({1680, 120, 1932, 252}));
        for (const QWidget *control : std::initializer_list<const QWidget *>{
                 &testing::controls(d).okButton, &testing::controls(d).fitOption, &testing::controls(d).keepSizeOption})
            verifyInside(*d, *control);
        for (const QAbstractButton *button : std::initializer_list<const QAbstractButton *>{
                 &testing::controls(d).okButton, &testing::controls(d).fitOption, &testing::controls(d).keepSizeOption})
            verifyCaptionFits(*button);
        QVERIFY(testing::controls(d).fitOption.geometry().right() < testing::controls(d).okButton.geometry().left());
    }
};

namespace {

const Density *densityNamed(std::string_view name)
{
    for (const Density &density : Densities)
        if (name == density.name)
            return &density;
    return nullptr;
}

// Sets the variables a user would set, then describes a screen of the
// density's size to the offscreen platform.
std::filesystem::path prepareEnvironment(const Density &density)
{
    std::string variables = density.environment;
    for (std::size_t start = 0; start < variables.size();) {
        std::size_t end = variables.find(' ', start);
        if (end == std::string::npos)
            end = variables.size();
        const std::string assignment = variables.substr(start, end - start);
        const std::size_t equals = assignment.find('=');
        setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
        start = end + 1;
    }
    const std::filesystem::path screens =
        std::filesystem::temp_directory_path() / ("veskarin-highdpi-" + std::to_string(getpid()) + ".json");
    std::ofstream(screens) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" << density.screenWidth()
                           << R"(, "height": )" << density.screenHeight() << "}]}";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    return screens;
}

int runAt(const Density &density, int argc, char **argv)
{
    chosen = &density;
    const std::filesystem::path screens = prepareEnvironment(density);
    int result = 0;
    {
        QApplication application(argc, argv);
        HighDpiTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove(screens);
    return result;
}

// Runs this program again for every density and fails if any run fails.
int runAtEveryDensity(char **argv)
{
    int failures = 0;
    for (const Density &density : Densities) {
        setenv(DensityVariable, density.name, 1);
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "FAIL at %s\n", density.name);
            ++failures;
        }
    }
    unsetenv(DensityVariable);
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    const char *name = std::getenv(DensityVariable);
    if (!name)
        return runAtEveryDensity(argv);
    const Density *density = densityNamed(name);
    if (!density) {
        std::fprintf(stderr, "no density named %s\n", name);
        return 2;
    }
    return runAt(*density, argc, argv);
}

#include "tst_highdpi.moc"
