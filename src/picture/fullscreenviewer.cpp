// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/fullscreenviewer.h"

#include "system/convert.h"
#include "widgets/fonts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

namespace picture {

namespace {

// The length of the text once the space characters at both ends are left
// out; other blanks (tabs, line breaks) count as characters.
qsizetype lengthWithoutSurroundingSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == u' ')
        ++first;
    while (end > first && text[end - 1] == u' ')
        --end;
    return end - first;
}

} // namespace

bool clipboardTextOpensViewer(const QString &clipboardText)
{
    return lengthWithoutSurroundingSpaces(clipboardText) > 1;
}

ClipboardViewerLayout clipboardViewerLayout(float windowWidth, float windowHeight)
{
    ClipboardViewerLayout layout{};
    layout.textTop = 100;
    layout.textLeft = 100;
    layout.textWidth = windowWidth - 300;
    layout.textHeight = windowHeight - 1000;
    layout.commandTop = layout.textTop + layout.textHeight + 100;
    layout.commandLeft = windowWidth / 2;
    return layout;
}

ClipboardTextBox::ClipboardTextBox(QWidget *parent) : widgets::Control<QPlainTextEdit>(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

FullScreenViewerControls::FullScreenViewerControls(QWidget *window)
    : picture(window), exitButton(ViewerExitCaption, window), textBox(window)
{
}

FullScreenViewer::FullScreenViewer(state::Context &context, PictureSource mainPicture)
    : FullScreenViewerControls(this), context_(context), mainPicture_(std::move(mainPicture))
{
    designWindow();
    designControls();
    connect(&exitButton, &QPushButton::clicked, this, &FullScreenViewer::closeView);
    connect(&picture, &widgets::PictureBox::clicked, this, &FullScreenViewer::closeView);
    setUp();
}

void FullScreenViewer::designWindow()
{
    setWindowTitle(FullScreenViewerTitle);
    // A tool window stays out of the task bar and still takes the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Unlike other tool windows, an open viewer keeps the program running
    // after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFont(widgets::uiFont());
    resize(widgets::twipsToPixelsX(3744), widgets::twipsToPixelsY(2496));
}

void FullScreenViewer::designControls()
{
    picture.setTwips(360, 240, 732, 132);
    picture.setAutoSize(true);
    picture.setAccessibleName(FullScreenPictureName);

    exitButton.setTwips(1440, 1800, 972, 372);
    exitButton.setBackColor(widgets::bgrColor(0x00808080));

    textBox.setTwips(600, 600, 2412, 852);
    textBox.setPlainText(TextBoxInitialText);
    textBox.setAccessibleName(ClipboardTextName);

    setTabOrder(&textBox, &exitButton);
}

void FullScreenViewer::setUp()
{
    coverScreen();
    if (!context_.state.fullScreenViewer.showPicture)
        loadTextMode();
    else
        loadPictureMode();
}

void FullScreenViewer::coverScreen()
{
    // The window manager may refuse to maximise a tool window: it is given
    // the maximised size itself, so that it covers the screen either way.
    if (const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(shownOn->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void FullScreenViewer::loadTextMode()
{
    textBox.setVisible(true);
    picture.setVisible(false);
    textBox.setPlainText(context_.platform.clipboardText());
    // The text is what the window is for: typing goes there, not to 退出.
    textBox.setFocus();
}

void FullScreenViewer::loadPictureMode()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    textBox.setVisible(false);
    exitButton.setVisible(false);
    picture.setVisible(true);
    picture.setLeftTwips(0);
    picture.setTopTwips(0);
    picture.setWidthTwips(widgets::pixelsToTwipsX(width()));
    picture.setHeightTwips(widgets::pixelsToTwipsY(height()));
    // An empty picture leaves the box over the whole window, so that a click
    // anywhere still closes the view.
    picture.setPicture(mainPicture_());
}

void FullScreenViewer::layOutControls()
{
    const ClipboardViewerLayout layout =
        clipboardViewerLayout(widgets::pixelsToTwipsX(width()), widgets::pixelsToTwipsY(height()));
    textBox.setTopTwips(layout.textTop);
    textBox.setLeftTwips(layout.textLeft);
    textBox.setWidthTwips(layout.textWidth);
    textBox.setHeightTwips(layout.textHeight);
    exitButton.setTopTwips(layout.commandTop);
    exitButton.setLeftTwips(layout.commandLeft);
    textBox.update();
    exitButton.update();
}

void FullScreenViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutControls();
}

void FullScreenViewer::closeView()
{
    close();
}

// Esc leaves the full-screen view as well, in either mode: a borderless
// window covering the screen has no close box to fall back on.
void FullScreenViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The right button's request for the full-screen view ends with the view,
// also when it never showed because a clipboard view was open.
void FullScreenViewer::closeEvent(QCloseEvent *event)
{
    context_.state.fullScreenViewer.showPicture = false;
    QWidget::closeEvent(event);
}

} // namespace picture
