// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/picturepane.h"
#include "state/context.h"
#include "system/folderwatch.h"
#include "system/timer.h"
#include "system/uitext.h"
#include "widgets/controls.h"
#include "widgets/filelists.h"
#include "widgets/windowcontrols.h"

#include <QWidget>

#include <exception>
#include <memory>

class QKeyEvent;

namespace picture {
class Slideshow;
}

namespace sys {
struct DroppedUrl;
}

namespace app {

inline const QString MainWindowTitle = QStringLiteral("Ondrelle");
// The buttons' captions and the other controls' names for screen readers
// (the slideshow switch's are the slideshow's).
inline constexpr sys::UiText HelpCaption = VESKARIN_UI_TEXT("app::MainWindow", "帮助");
inline constexpr sys::UiText SlideshowIntervalCaption = VESKARIN_UI_TEXT("app::MainWindow", "自动看图设置");
inline constexpr sys::UiText PictureFittingCaption = VESKARIN_UI_TEXT("app::MainWindow", "看图设置");
inline constexpr sys::UiText ClipboardCaption = VESKARIN_UI_TEXT("app::MainWindow", "查看剪贴板");
inline constexpr sys::UiText FilePatternCaption = VESKARIN_UI_TEXT("app::MainWindow", "选择文件格式");
inline constexpr sys::UiText PaneName = VESKARIN_UI_TEXT("app::MainWindow", "图片框");
inline constexpr sys::UiText PictureName = VESKARIN_UI_TEXT("app::MainWindow", "图片");
inline constexpr sys::UiText HorizontalBarName = VESKARIN_UI_TEXT("app::MainWindow", "水平滚动条");
inline constexpr sys::UiText VerticalBarName = VESKARIN_UI_TEXT("app::MainWindow", "垂直滚动条");
inline constexpr sys::UiText DriveListName = VESKARIN_UI_TEXT("app::MainWindow", "驱动器");
inline constexpr sys::UiText FolderListName = VESKARIN_UI_TEXT("app::MainWindow", "目录");
inline constexpr sys::UiText FileListName = VESKARIN_UI_TEXT("app::MainWindow", "文件");
inline constexpr sys::UiText QuitQuestion = VESKARIN_UI_TEXT("app::MainWindow", "你确定要退出?");
inline constexpr sys::UiText ClipboardNoAnswer = VESKARIN_UI_TEXT("app::MainWindow", "剪贴板没有响应,请稍后再试!");
// What screen readers say of the pane and the slideshow switch: their keys.
inline constexpr sys::UiText PaneKeysDescription =
    VESKARIN_UI_TEXT("app::MainWindow", "回车或F11: 全屏查看图片; Ctrl+C: 复制图片; +/-或Ctrl+滚轮: "
                                        "放大/缩小; 1: 原始大小; 0: 按看图设置显示; R/Shift+R: 旋转");
inline constexpr sys::UiText SlideshowKeyDescription = VESKARIN_UI_TEXT("app::MainWindow", "F9: 自动看图或停止看图");
// What screen readers say of the three lists: the key that reads them again.
inline constexpr sys::UiText ListsKeyDescription =
    VESKARIN_UI_TEXT("app::MainWindow", "F5: 重新读取驱动器、目录和文件列表");
// After the folder's path, when a folder chosen in the lists does not answer.
inline constexpr sys::UiText NotAnsweringSuffix = VESKARIN_UI_TEXT("app::MainWindow", "没有响应,请稍后再试!");
// Said of a path dropped on the window, with the path (or the file's name) for %1.
inline constexpr sys::UiText DroppedPathNotFound = VESKARIN_UI_TEXT("app::MainWindow", "找不到%1!");
inline constexpr sys::UiText DroppedPathUnreadable = VESKARIN_UI_TEXT("app::MainWindow", "无法读取%1!");
inline constexpr sys::UiText DroppedFileNotListed = VESKARIN_UI_TEXT("app::MainWindow", "文件列表里没有%1!");
inline constexpr sys::UiText DroppedUrlNotLocal =
    VESKARIN_UI_TEXT("app::MainWindow", "%1不是本机上的文件或目录,无法显示!");

// The main window's controls, made in this order: the pane first, so that
// every other control lies above it.
struct MainWindowControls {
    MainWindowControls(QWidget *window, sys::FolderProbe &folderProbe);

    widgets::PictureBox pane;
    widgets::ImageControl picture;
    widgets::ScrollBar horizontalBar;
    widgets::ScrollBar verticalBar;
    widgets::Button helpButton;
    widgets::Button slideshowIntervalButton;
    widgets::Label slideshowSwitch;
    widgets::Button pictureFittingButton;
    widgets::Button clipboardButton;
    widgets::Button filePatternButton;
    widgets::DriveList driveList;
    widgets::DirList folderList;
    widgets::FileList fileList;
    widgets::Label statusText;
    sys::Timer slideshowTimer;
};

// The main window: the picture pane on the left, the column of buttons, the
// slideshow switch and the drive, directory and file lists on the right. Its
// controls are its own; other windows reach what they need through the
// accessors below.
class MainWindow : public QWidget, private MainWindowControls {
    Q_OBJECT
public:
    explicit MainWindow(state::Context &context);
    ~MainWindow() override;

    // Public procedures other windows call.
    void sizePane();
    void placePicture() { picturePane_.placePicture(); }
    void resetScrollBars() { picturePane_.resetScrollBars(); }
    [[nodiscard]] picture::PicturePane &picturePane() { return picturePane_; }
    [[nodiscard]] const sys::FolderWatch &folderWatch() const { return folderWatch_; }
    // The picture the pane holds, as the full-screen viewer shows it.
    [[nodiscard]] QImage panePicture() const { return picture.picture(); }
    // The file list, whose pattern the settings dialog edits.
    [[nodiscard]] widgets::FileList &files() { return fileList; }
    // Selects the file of exactly this name in the file list and opens it as
    // a click does, the entry already selected too. Throws sys::Error when
    // the list does not show it.
    void openFileNamed(const QString &name);

    // What the controls do.
    void setUp();
    void showDrive();
    void showFolder();
    void openSelectedFile();
    // A picture is being decoded for the pane: a click's, or a slideshow step's.
    [[nodiscard]] bool isDecoding() const;
    void toggleSlideshow();
    void showNextSlide();
    void showClipboard();
    void chooseFilePattern();
    void setSlideshowInterval();
    void choosePictureFitting();
    void onPictureMousePressed(int button);
    // The lists follow the disk: what other programs change in the folder
    // shows by itself, and F5 reads the drive, directory and file lists again.
    void showChangesOnDisk();
    void rereadAllLists();
    // Asks "你确定要退出?" as the window does before it closes: true on Yes alone.
    [[nodiscard]] bool agreesToQuit();
    // A file or folder dropped on the window is shown as the command line
    // shows it: its folder in the lists, a file selected and opened as a
    // click opens it.
    void showDroppedPath(const QString &path);
    void showHelp();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    using Controls = MainWindowControls;
    friend struct ::testing::WindowControls;
    void designControls();
    void connectHandlers();
    void startInCurrentDirectory();
    void followTheDisk();
    void folderNotAnswering(const QString &folder);
    void sizePaneForTheScreenItOpensOn();
    void giveMouseActionsKeys();
    // True when the key was one of the pane's own.
    bool paneKeyPressed(const QKeyEvent &key);
    void openedPicture(const QString &name, const QString &status, const std::exception_ptr &failure);
    void openAsText(const QString &status);
    void showClipboardPicture(const QImage &clipboardPicture);
    void runProgram(const QString &name);
    void showHelpFile(const QString &name, const QString &status);
    void openInViewerInstead(const QString &name, QString status);
    void showInTextViewer();
    void showDropped(const sys::DroppedUrl &url);
    // Shows the folder in the folder and file lists and its volume in the
    // drive list; false when it could not be shown.
    bool showInLists(const QString &folder);
    state::Context &context_;
    picture::PicturePane picturePane_;
    std::unique_ptr<picture::Slideshow> slideshow_;
    sys::FolderWatch folderWatch_;
    // The help file handed to the desktop, until it says whether it took it;
    // a later click drops it.
    widgets::PendingQuestion helpQuestion_;
    // Until the user first uses the window, the pane follows the window's screen.
    QMetaObject::Connection paneFollowsScreen_;
};

} // namespace app
