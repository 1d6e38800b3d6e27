// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/openrules.h"
#include "formats/picture.h"
#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/uitext.h"
#include "text/textviewer.h"

namespace app {

namespace {
constexpr sys::UiText LargeTitle = VESKARIN_UI_TEXT("app::MainWindow", "提示");
constexpr sys::UiText LargeFilePrefix = VESKARIN_UI_TEXT("app::MainWindow", "文件很大,");
constexpr sys::UiText ContinueQuestion = VESKARIN_UI_TEXT("app::MainWindow", ",是否继续?");
constexpr sys::UiText OpenQuestion = VESKARIN_UI_TEXT("app::MainWindow", ",是否打开?");
constexpr sys::UiText ProgramQuestion = VESKARIN_UI_TEXT("app::MainWindow", "你确定要执行");
constexpr sys::UiText ProgramWarning = VESKARIN_UI_TEXT("app::MainWindow", "这将有可能使系统崩溃");
constexpr sys::UiText CannotRun = VESKARIN_UI_TEXT("app::MainWindow", "无法执行");
constexpr sys::UiText CannotHandle = VESKARIN_UI_TEXT("app::MainWindow", "无法处理这个文件,只好放弃!");
constexpr sys::UiText PictureTooLarge = VESKARIN_UI_TEXT("app::MainWindow", "图片太大,无法显示!");
constexpr sys::UiText PictureDamaged = VESKARIN_UI_TEXT("app::MainWindow", "图片已损坏,无法显示!");

// What is said about a picture that was recognised but cannot be shown;
// nothing for a file that is no picture at all, which the viewer is offered.
QString pictureRefusal(formats::PictureFault fault)
{
    switch (fault) {
    case formats::PictureFault::TooLarge:
        return PictureTooLarge;
    case formats::PictureFault::Damaged:
        return PictureDamaged;
    case formats::PictureFault::NoPicture:
        break;
    }
    return QString();
}
} // namespace

void MainWindow::openFileNamed(const QString &name)
{
    // A click opens the entry already selected too.
    fileList.setCurrentRow(-1);
    fileList.selectFileNamed(name);
}

// Opens the selected file by its type; whatever fails on the way offers the
// file to the text viewer instead. A picture is decoded on a worker: its
// road ends in openedPicture, unless a newer click came first.
void MainWindow::openSelectedFile()
{
    state::MainWindowState &members = context_.state.mainWindow;
    const QString name = fileList.selectedName();
    helpQuestion_.reset();
    QString status;
    picturePane_.cancelLoading();
    try {
        members.clickedPath = sys::childPath(fileList.path(), name);
        status = fileStatus(sys::displayFileName(name), sys::fileLength(members.clickedPath));
        statusText.setText(status);
        statusText.repaint();
        switch (openAs(extensionOf(members.clickedPath))) {
        case OpenAs::Text:
            openAsText(status);
            return;
        case OpenAs::Help:
            showHelpFile(name, status);
            return;
        case OpenAs::Program:
            runProgram(name);
            return;
        case OpenAs::Picture:
            picturePane_.loadPictureFile(members.clickedPath, [this, name, status](const std::exception_ptr &failure) {
                openedPicture(name, status, failure);
            });
            return;
        }
    } catch (const sys::Error &) {
        // Without a length the status still names the file clicked, not the
        // one before it.
        if (status.isEmpty()) {
            statusText.setText(sys::displayFileName(name));
            statusText.repaint();
        }
    }
    openInViewerInstead(name, status);
}

// The end of the picture road: the picture is shown, a refused one is said to
// be too large or damaged, and any other failure offers the file to the viewer.
void MainWindow::openedPicture(const QString &name, const QString &status, const std::exception_ptr &failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const formats::PictureError &refused) {
        if (const QString why = pictureRefusal(refused.fault()); !why.isEmpty()) {
            context_.boxes.show(why, widgets::mb::OkOnly);
            return;
        }
    } catch (const std::exception &) {
    }
    openInViewerInstead(name, status);
}

void MainWindow::openAsText(const QString &status)
{
    if (isLarge(sys::fileLength(context_.state.mainWindow.clickedPath)) &&
        context_.boxes.show(LargeFilePrefix + status + ContinueQuestion, widgets::mb::YesNoCancel, LargeTitle) !=
            widgets::mb::Yes)
        return;
    showInTextViewer();
}

void MainWindow::runProgram(const QString &name)
{
    const QString question = ProgramQuestion + sys::displayFileName(name) + QChar(10) + QChar(13) + ProgramWarning;
    const int answer = context_.boxes.show(question, widgets::mb::YesNoCancel);
    std::int64_t launched = 1;
    // A file that cannot be run throws, and is offered to the viewer instead.
    if (answer == widgets::mb::Yes)
        launched = context_.platform.startProgram(context_.state.mainWindow.clickedPath);
    if (launched == 0)
        context_.boxes.show(CannotRun, widgets::mb::OkOnly);
}

// The desktop's answer comes later; the window goes on meanwhile.
void MainWindow::showHelpFile(const QString &name, const QString &status)
{
    helpQuestion_ =
        context_.platform.showHelp(context_.state.mainWindow.clickedPath, [this, name, status](bool handedOver) {
            // Answered from its own signal: it goes once that is over.
            if (helpQuestion_)
                helpQuestion_.release()->deleteLater();
            if (!handedOver)
                openInViewerInstead(name, status);
        });
}

void MainWindow::openInViewerInstead(const QString &name, QString status)
{
    std::int64_t length = 0;
    try {
        length = sys::fileLength(context_.state.mainWindow.clickedPath);
        if (!sys::isReadableFile(context_.state.mainWindow.clickedPath))
            throw sys::Error(CannotHandle);
    } catch (const sys::Error &) {
        // The file went away since the list was filled, became a folder or
        // cannot be read: say so, and open no empty viewer.
        context_.boxes.show(CannotHandle, widgets::mb::OkOnly);
        return;
    }
    if (status.isEmpty())
        status = fileStatus(sys::displayFileName(name), length);
    if (isLarge(length) && context_.boxes.show(LargeFilePrefix + status + OpenQuestion, widgets::mb::YesNoCancel,
                                               LargeTitle) != widgets::mb::Yes)
        return;
    showInTextViewer();
}

// A viewer opened for a file it cannot read goes again: the message said so,
// and an empty viewer would say nothing more.
void MainWindow::showInTextViewer()
{
    const bool wasOpen = context_.registry.existing(state::WindowId::TextViewer) != nullptr;
    if (!context_.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer)->loadClickedFile() && !wasOpen) {
        context_.registry.unload(state::WindowId::TextViewer);
        return;
    }
    context_.registry.showModeless(state::WindowId::TextViewer);
}

} // namespace app
