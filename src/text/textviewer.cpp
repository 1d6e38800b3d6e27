// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textviewer.h"

#include "system/convert.h"
#include "system/error.h"
#include "system/filenames.h"
#include "widgets/fonts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace text {

namespace mb = widgets::mb;

TextViewerControls::TextViewerControls(QWidget *window)
    : textBox(nullptr), openButton(OpenCaption, nullptr), closeButton(CloseCaption, nullptr),
      readingIntervalButton(TimeSettingsCaption, nullptr), autoReadingButton(StartReadingCaption, nullptr),
      saveButton(SaveCaption, nullptr), readingTimer(window)
{
}

TextViewer::TextViewer(state::Context &context)
    : TextViewerControls(this), textZoom(textBox, context.state.textViewer.textPoints), context_(context),
      state_(context.state.textViewer)
{
    designControls();
    connectHandlers();
    connectKeys();
    acceptDroppedFiles();
    setUp();
}

TextViewer::~TextViewer() = default;

void TextViewer::designControls()
{
    // The controls join the tab order in the order they join the window (the text
    // box's scroll bars stay with it); "关闭文件" first, so it has the focus at opening.
    for (QWidget *control : std::initializer_list<QWidget *>{&closeButton, &textBox, &readingIntervalButton,
                                                             &autoReadingButton, &saveButton, &openButton})
        control->setParent(this);
    setWindowTitle(TextViewerTitle);
    setFont(widgets::uiFont());
    resize(widgets::twipsToPixelsX(6120), widgets::twipsToPixelsY(4716));

    textBox.setFont(widgets::songti(12));
    textBox.setText(InitialText);
    textBox.setTwips(720, 600, 1812, 612);
    textBox.setAccessibleName(TextAccessibleName);
    closeButton.setTwips(1200, 1920, 972, 372);
    readingIntervalButton.setTwips(2400, 2640, 972, 372);
    autoReadingButton.setTwips(3600, 2760, 972, 372);
    saveButton.setTwips(2160, 3720, 972, 372);
    openButton.setTwips(3600, 3480, 972, 372);
}

void TextViewer::connectHandlers()
{
    // Connected after the designed text is in place, so that it counts as no change.
    connect(&textBox, &TextControl::contentChanged, this, &TextViewer::countEdit);
    connect(&openButton, &QPushButton::clicked, this, &TextViewer::openFile);
    connect(&closeButton, &QPushButton::clicked, this, &TextViewer::closeFile);
    connect(&readingIntervalButton, &QPushButton::clicked, this, &TextViewer::setReadingInterval);
    connect(&autoReadingButton, &QPushButton::clicked, this, &TextViewer::toggleAutoReading);
    connect(&saveButton, &QPushButton::clicked, this, &TextViewer::saveFile);
    connect(&readingTimer, &sys::Timer::timeout, this, &TextViewer::readOn);
}

void TextViewer::setUp()
{
    placeAtTopOfScreen();
    state_.pageMillis = 0;
    state_.editCount = 0;
}

void TextViewer::placeAtTopOfScreen()
{
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return;
    const QRect whole = shownOn->geometry();
    const float outerHeight = widgets::pixelsToTwipsY(whole.height()) - 300.0f;
    const int frameHeight = frameGeometry().height() - height();
    resize(width(), std::max(1, widgets::twipsToPixelsY(outerHeight) - frameHeight));
    // The window takes the full height at the screen's left edge, as a new
    // window is placed by default, where it leaves the main window's column
    // of buttons and lists free.
    move(shownOn->availableGeometry().left(), whole.top());
}

bool TextViewer::loadClickedFile()
{
    // The main window hands over a new file; unsaved edits are settled first.
    const bool activeBefore = state_.activeWithoutPrompt;
    state_.activeWithoutPrompt = false;
    const bool mayReplace = settleEditsBeforeNewFile(SaveFailedOnClose);
    state_.activeWithoutPrompt = activeBefore;
    return !mayReplace || loadPlainText(context_.state.mainWindow.clickedPath);
}

bool TextViewer::loadPlainText(const QString &path)
{
    state_.editCount = 0;
    try {
        textBox.loadFile(path, PlainTextFile);
        setWindowTitle(widgets::literalWindowTitle(sys::displayPath(textBox.fileName())));
        return true;
    } catch (const sys::Error &) {
        context_.boxes.show(CannotHandleFile, mb::OkOnly);
        return false;
    }
}

void TextViewer::openFile()
{
    state_.activeWithoutPrompt = false;
    if (!settleEditsBeforeNewFile(sys::displayPath(textBox.fileName()) + ReadOnlySuffix)) {
        state_.activeWithoutPrompt = true;
        return;
    }
    // The dialog starts in the shown file's folder. A cancelled dialog opens
    // nothing: text, caption and change counter stay.
    const QString shown = textBox.fileName().isEmpty() ? context_.state.mainWindow.clickedPath : textBox.fileName();
    const QString folder = shown.isEmpty() ? QString() : QFileInfo(shown).absolutePath();
    if (const std::optional<QString> chosen = context_.platform.chooseFileToOpen(this, folder))
        loadChosenFile(*chosen);
    state_.activeWithoutPrompt = true;
}

void TextViewer::loadChosenFile(const QString &path)
{
    state_.editCount = 0;
    try {
        textBox.loadFile(path);
    } catch (const sys::Error &) {
        // The text and the caption stay as they were; the message says why nothing changed.
        context_.boxes.show(CannotHandleFile, mb::OkOnly);
        return;
    }
    setWindowTitle(widgets::literalWindowTitle(sys::displayPath(textBox.fileName())));
}

void TextViewer::saveFile()
{
    saveText(sys::displayPath(textBox.fileName()) + ReadOnlySuffix);
}

void TextViewer::closeFile()
{
    close();
}

bool TextViewer::confirmClose()
{
    state_.activeWithoutPrompt = false;
    const int answer = state_.editCount > 1 ? askToSave() : 0;
    if (answer == mb::Cancel) {
        state_.activeWithoutPrompt = true;
        return false;
    }
    // A text that could not be saved is not thrown away with the window.
    if (answer == mb::Yes && !saveText(SaveFailedOnClose)) {
        state_.activeWithoutPrompt = true;
        return false;
    }
    return true;
}

bool TextViewer::settleEditsBeforeSessionEnds()
{
    const bool activeBefore = state_.activeWithoutPrompt;
    const bool settled = confirmClose();
    state_.activeWithoutPrompt = activeBefore;
    return settled;
}

void TextViewer::countEdit()
{
    state_.editCount = nextEditCount(state_.editCount);
}

void TextViewer::onActivated()
{
    state_.activeWithoutPrompt = true;
}

void TextViewer::onDeactivated()
{
    state_.activeWithoutPrompt = false;
}

void TextViewer::layOutControls()
{
    const QRect outer = frameGeometry();
    const ViewerLayout layout =
        viewerLayout(widgets::pixelsToTwipsX(outer.width()), widgets::pixelsToTwipsY(outer.height()),
                     textBox.widthTwips(), textBox.heightTwips(),
                     {openButton.widthTwips(), closeButton.widthTwips(), readingIntervalButton.widthTwips(),
                      autoReadingButton.widthTwips(), saveButton.widthTwips()});
    textBox.setTwips(layout.text.left, layout.text.top, layout.textWidth, layout.textHeight);
    const auto place = [](widgets::Button &button, ViewerLayout::Place at) {
        button.setTwips(at.left, at.top, button.widthTwips(), button.heightTwips());
    };
    place(openButton, layout.command1);
    place(readingIntervalButton, layout.command4);
    place(autoReadingButton, layout.command5);
    place(saveButton, layout.command6);
    place(closeButton, layout.command2);
}

int TextViewer::askToSave()
{
    return context_.boxes.show(SaveQuestion, mb::YesNoCancel);
}

// False when the file could not be written, or when the user keeps the file
// as it is: one that another program has changed since it was loaded, a path
// that leads to another file since then, or a rich-text file that the text
// would replace as plain text. Then nothing is written and the counter still
// says whether the text is edited.
bool TextViewer::saveText(const QString &failureMessage)
{
    if (!mayWriteWhereThePathLeads())
        return false;
    if (textBox.savingReplacesRichText() && !confirmed(ReplaceRichTextQuestion))
        return false;
    try {
        textBox.saveFile(textBox.fileName(), PlainTextFile);
    } catch (const sys::Error &) {
        // The counter keeps saying "edited", so that closing still asks.
        context_.boxes.show(failureMessage, mb::OkOnly);
        return false;
    }
    state_.editCount = 1;
    return true;
}

// A path that leads elsewhere since the load (a link put in the file's
// place) is asked about by where the text would go; else a file changed by
// another program is asked about.
bool TextViewer::mayWriteWhereThePathLeads()
{
    if (const std::optional<QString> elsewhere = textBox.fileNowSavedTo()) {
        if (!confirmed(LeadsElsewhereQuestionFormat.arg(sys::displayPath(*elsewhere))))
            return false;
        textBox.acceptSavingTo(*elsewhere);
        return true;
    }
    return !textBox.changedOnDisk() || confirmed(ChangedOnDiskQuestion);
}

// A Yes/No question of the viewer's own; auto-reading sends no keys while it is up.
bool TextViewer::confirmed(const QString &question)
{
    const bool activeBefore = state_.activeWithoutPrompt;
    state_.activeWithoutPrompt = false;
    const bool yes = context_.boxes.show(question, mb::YesNo) == mb::Yes;
    state_.activeWithoutPrompt = activeBefore;
    return yes;
}

bool TextViewer::settleEditsBeforeNewFile(const QString &saveFailureMessage)
{
    if (state_.editCount <= 1)
        return true;
    const int answer = askToSave();
    if (answer == mb::Cancel)
        return false;
    if (answer == mb::Yes)
        return saveText(saveFailureMessage);
    return true;
}

bool TextViewer::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    else if (event->type() == QEvent::WindowDeactivate)
        onDeactivated();
    return QWidget::event(event);
}

void TextViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOnceFramed();
    layOutControls();
}

void TextViewer::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeOnceFramed();
}

// A window manager tells the frame only some time after the window is shown;
// the outer height is made right once more when it does.
void TextViewer::placeOnceFramed()
{
    if (!shownBefore_ || placedFramed_ || frameGeometry().size() == size())
        return;
    placedFramed_ = true;
    placeAtTopOfScreen();
}

void TextViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known only once the window is shown: the outer height is then made right.
    if (!shownBefore_) {
        shownBefore_ = true;
        placeAtTopOfScreen();
    }
}

void TextViewer::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    // Auto-reading belongs to this window: a viewer opened later starts
    // switched off, with one press of its switch to start it again.
    stopReading();
    event->accept();
}

} // namespace text
