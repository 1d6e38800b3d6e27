// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "picture/slideshow.h"
#include "system/error.h"
#include "system/filenames.h"
#include "widgets/fonts.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace app {

MainWindowControls::MainWindowControls(QWidget *window, sys::FolderProbe &folderProbe)
    : pane(window), picture(&pane), horizontalBar(Qt::Horizontal, window), verticalBar(Qt::Vertical, window),
      helpButton(HelpCaption, window), slideshowIntervalButton(SlideshowIntervalCaption, window),
      slideshowSwitch(picture::SlideshowStartCaption, window), pictureFittingButton(PictureFittingCaption, window),
      clipboardButton(ClipboardCaption, window), filePatternButton(FilePatternCaption, window), driveList(window),
      folderList(window, folderProbe), fileList(window), statusText(QString(), window), slideshowTimer(window)
{
}

MainWindow::MainWindow(state::Context &context)
    : MainWindowControls(this, context.folderProbe), context_(context),
      picturePane_(context, pane, picture, horizontalBar, verticalBar)
{
    designControls();
    giveMouseActionsKeys();
    slideshow_ = std::make_unique<picture::Slideshow>(
        context_, picture::Slideshow::Controls{slideshowSwitch, statusText, slideshowTimer, folderList, picturePane_});
    connectHandlers();
    startInCurrentDirectory();
    followTheDisk();
    setUp();
}

// The window's screen may change while the window goes, after the controls have gone.
MainWindow::~MainWindow()
{
    disconnect(paneFollowsScreen_);
}

void MainWindow::designControls()
{
    setWindowTitle(MainWindowTitle);
    setAccessibleName(MainWindowTitle);
    setWindowIcon(widgets::programIcon());
    setFont(widgets::uiFont());
    resize(widgets::twipsToPixelsX(5664), widgets::twipsToPixelsY(4176));

    pane.setTwips(120, 120, 7452, 5892);
    pane.setBackColor(widgets::bgrColor(0x00808080));
    pane.setAccessibleName(PaneName);
    pane.setFocusPolicy(Qt::StrongFocus);
    picture.setTwips(720, 720, 3252, 1452);
    picture.setAccessibleName(PictureName);

    horizontalBar.setTwips(120, 6120, 6732, 252);
    horizontalBar.setSingleStep(80);
    horizontalBar.setPageStep(400);
    horizontalBar.setAccessibleName(HorizontalBarName);
    verticalBar.setTwips(7560, 600, 252, 5652);
    verticalBar.setMaximumTwips(100);
    verticalBar.setSingleStep(80);
    verticalBar.setPageStep(400);
    verticalBar.setAccessibleName(VerticalBarName);

    helpButton.setTwips(8040, 0, 1212, 372);
    slideshowIntervalButton.setTwips(8040, 360, 1212, 372);
    slideshowSwitch.setTwips(8160, 840, 1008, 288);
    slideshowSwitch.setFont(widgets::heiti(12));
    slideshowSwitch.setForeColor(widgets::bgrColor(0x00FF00FF));
    slideshowSwitch.setFixedBorder(true);
    slideshowSwitch.setAutoSize(true);
    slideshowSwitch.setCursor(Qt::PointingHandCursor);
    pictureFittingButton.setTwips(8160, 1200, 1092, 372);
    clipboardButton.setTwips(8040, 1680, 1332, 372);
    filePatternButton.setTwips(8040, 2160, 1332, 372);
    driveList.setTwips(7800, 2640, 1692, 276);
    driveList.setAccessibleName(DriveListName);
    folderList.setTwips(7800, 2880, 1692, 1500);
    folderList.setAccessibleName(FolderListName);
    fileList.setTwips(7800, 4440, 1572, 2052);
    fileList.setAccessibleName(FileListName);
    statusText.setWordWrap(true);
    statusText.setTwips(1920, 6240, 5652, 180);
    statusText.setForeColor(widgets::bgrColor(0x000000C0));
    statusText.setAutoSize(true);

    // The pane is sized from the whole window and reaches under the column of
    // controls on a large screen: the controls stay on top and usable.
    // (pane is created first, so every other control lies above it.)

    setTabOrder(&pane, &driveList);
    setTabOrder(&driveList, &folderList);
    setTabOrder(&folderList, &fileList);
    setTabOrder(&fileList, &horizontalBar);
    setTabOrder(&horizontalBar, &verticalBar);
    setTabOrder(&verticalBar, &clipboardButton);
    setTabOrder(&clipboardButton, &helpButton);
    setTabOrder(&helpButton, &filePatternButton);
    setTabOrder(&filePatternButton, &slideshowIntervalButton);
    setTabOrder(&slideshowIntervalButton, &pictureFittingButton);

    slideshowTimer.setInterval(100);
}

void MainWindow::connectHandlers()
{
    connect(&driveList, &widgets::DriveList::driveChanged, this, &MainWindow::showDrive);
    connect(&folderList, &widgets::DirList::pathChanged, this, &MainWindow::showFolder);
    // One read of a folder entered serves both lists.
    fileList.readWith(folderList);
    connect(&fileList, &widgets::FileList::entrySelected, this, &MainWindow::openSelectedFile);
    connect(&slideshowSwitch, &widgets::Label::clicked, this, &MainWindow::toggleSlideshow);
    connect(&slideshowTimer, &sys::Timer::timeout, this, &MainWindow::showNextSlide);
    connect(&clipboardButton, &QPushButton::clicked, this, &MainWindow::showClipboard);
    connect(&filePatternButton, &QPushButton::clicked, this, &MainWindow::chooseFilePattern);
    connect(&slideshowIntervalButton, &QPushButton::clicked, this, &MainWindow::setSlideshowInterval);
    connect(&pictureFittingButton, &QPushButton::clicked, this, &MainWindow::choosePictureFitting);
    connect(&picture, &widgets::ImageControl::mousePressed, this, &MainWindow::onPictureMousePressed);
    connect(&helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    setAcceptDrops(true);
}

void MainWindow::startInCurrentDirectory()
{
    // The lists begin where the program was started, named by its own bytes.
    const QString start = sys::currentFolder();
    {
        const QSignalBlocker blockDrive(&driveList);
        driveList.setDrive(driveList.driveHolding(start));
    }
    // A start folder that does not answer is left for the home folder, without a message.
    try {
        folderList.setPath(start);
    } catch (const sys::Error &) {
        try {
            folderList.setPath(QDir::homePath());
        } catch (const sys::Error &) {
        }
    }
    if (fileList.path().isEmpty())
        showFolder();
    connect(&folderList, &widgets::DirList::notAnswering, this, &MainWindow::folderNotAnswering);
}

void MainWindow::folderNotAnswering(const QString &folder)
{
    context_.boxes.show(sys::displayPath(folder) + NotAnsweringSuffix, widgets::mb::OkOnly);
}

void MainWindow::setUp()
{
    showMaximized();
    pane.setTopTwips(5);
    pane.setLeftTwips(5);
    sizePane();
    resetScrollBars();
    sizePaneForTheScreenItOpensOn();
}

// The window system may place the window on another screen than the one it
// was made on, and says so only once the window is up: until the user first
// uses the window, the pane is sized again for the screen the window is on.
// After that the pane stays as it is, whatever becomes of the window.
void MainWindow::sizePaneForTheScreenItOpensOn()
{
    QWindow *window = windowHandle();
    if (!window)
        return;
    window->installEventFilter(this);
    paneFollowsScreen_ = connect(window, &QWindow::screenChanged, this, [this] {
        sizePane();
        try {
            resetScrollBars();
        } catch (const sys::Error &) {
            // A pane too large for the bars to span keeps them as they were.
        }
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &pane && event->type() == QEvent::KeyPress && paneKeyPressed(*static_cast<QKeyEvent *>(event)))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        if (watched == windowHandle()) {
            disconnect(paneFollowsScreen_);
            watched->removeEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::sizePane()
{
    // A maximised window takes the screen's available area; its frame may not
    // be known yet when this runs, so the screen tells the outer size.
    QSize outer = frameGeometry().size();
    if (isMaximized() || windowState() & Qt::WindowMaximized) {
        if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
            outer = s->availableGeometry().size();
    }
    const float width = widgets::pixelsToTwipsX(outer.width());
    const float height = widgets::pixelsToTwipsY(outer.height());
    pane.setWidthTwips(width - 2200.0f);
    pane.setHeightTwips(height - 1000.0f);
}

void MainWindow::showDrive()
{
    try {
        folderList.setPath(driveList.drive());
    } catch (const sys::Error &) {
    }
}

void MainWindow::showFolder()
{
    try {
        fileList.selectFile(folderList.path());
    } catch (const sys::Error &) {
    }
}

bool MainWindow::isDecoding() const
{
    return picturePane_.isLoading() || slideshow_->isStepUnderWay();
}

void MainWindow::toggleSlideshow()
{
    slideshow_->toggle();
}

void MainWindow::showNextSlide()
{
    slideshow_->showNextSlide();
}

bool MainWindow::agreesToQuit()
{
    return context_.boxes.show(QuitQuestion, widgets::mb::YesNoCancel, widgets::ApplicationTitle) == widgets::mb::Yes;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!agreesToQuit()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace app
