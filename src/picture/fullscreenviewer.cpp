#include "picture/fullscreenviewer.h"

#include "runtime/convert.h"
#include "runtime/fonts.h"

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

ClipboardTextBox::ClipboardTextBox(QWidget *parent) : runtime::Control<QPlainTextEdit>(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

Form6::Form6(app::Context &context, PictureSource mainPicture)
    : Picture1(this), Command1(Form6ExitCaption, this), Text1(this), context_(context),
      mainPicture_(std::move(mainPicture))
{
    designWindow();
    designControls();
    connect(&Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
    connect(&Picture1, &runtime::PictureBox::Click, this, &Form6::Picture1_Click);
    Form_Load();
}

void Form6::designWindow()
{
    setWindowTitle(Form6Caption);
    // A tool window stays out of the task bar and still takes the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Unlike other tool windows, an open viewer keeps the program running
    // after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFont(runtime::uiFont());
    resize(runtime::twipsToPixelsX(3744), runtime::twipsToPixelsY(2496));
}

void Form6::designControls()
{
    Picture1.setTwips(360, 240, 732, 132);
    Picture1.setAutoSize(true);
    Picture1.setAccessibleName(FullScreenPictureName);

    Command1.setTwips(1440, 1800, 972, 372);
    Command1.setBackColor(runtime::bgrColor(0x00808080));

    Text1.setTwips(600, 600, 2412, 852);
    Text1.setPlainText(Form6DesignedText);
    Text1.setAccessibleName(ClipboardTextName);

    setTabOrder(&Text1, &Command1);
}

void Form6::Form_Load()
{
    coverScreen();
    if (context_.state.form6.ss == 0)
        loadTextMode();
    else
        loadPictureMode();
}

void Form6::coverScreen()
{
    // The window manager may refuse to maximise a tool window: it is given
    // the maximised size itself, so that it covers the screen either way.
    if (const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(shownOn->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void Form6::loadTextMode()
{
    Text1.setVisible(true);
    Picture1.setVisible(false);
    Text1.setPlainText(context_.platform.clipboardText());
    // The text is what the window is for: typing goes there, not to 退出.
    Text1.setFocus();
}

void Form6::loadPictureMode()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    Text1.setVisible(false);
    Command1.setVisible(false);
    Picture1.setVisible(true);
    Picture1.setLeft(0);
    Picture1.setTop(0);
    Picture1.setWidth(runtime::pixelsToTwipsX(width()));
    Picture1.setHeight(runtime::pixelsToTwipsY(height()));
    // An empty picture leaves the box over the whole window, so that a click
    // anywhere still closes the view.
    Picture1.setPicture(mainPicture_());
}

void Form6::Form_Resize()
{
    const ClipboardViewerLayout layout =
        clipboardViewerLayout(runtime::pixelsToTwipsX(width()), runtime::pixelsToTwipsY(height()));
    Text1.setTop(layout.textTop);
    Text1.setLeft(layout.textLeft);
    Text1.setWidth(layout.textWidth);
    Text1.setHeight(layout.textHeight);
    Command1.setTop(layout.commandTop);
    Command1.setLeft(layout.commandLeft);
    Text1.update();
    Command1.update();
}

void Form6::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form6::Command1_Click()
{
    close();
}

void Form6::Picture1_Click()
{
    close();
}

// Esc leaves the full-screen view as well, in either mode: a borderless
// window covering the screen has no close box to fall back on.
void Form6::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The right button's request for the full-screen view ends with the view,
// also when it never showed because a clipboard view was open.
void Form6::closeEvent(QCloseEvent *event)
{
    context_.state.form6.ss = runtime::False;
    QWidget::closeEvent(event);
}

} // namespace picture
