#include "text/textviewer.h"

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/filenames.h"
#include "runtime/fonts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace text {

namespace mb = runtime::mb;

Form3::Form3(app::Context &context)
    : text1(nullptr), Command1(OpenCaption, nullptr), Command2(CloseCaption, nullptr),
      Command4(TimeSettingsCaption, nullptr), Command5(StartReadingCaption, nullptr), Command6(SaveCaption, nullptr),
      Timer1(this), context_(context), m_(context.state.form3)
{
    designControls();
    connectHandlers();
    Form_Load();
}

Form3::~Form3() = default;

void Form3::designControls()
{
    // The controls join the tab order in the order they join the window (the text
    // box's scroll bars stay with it); "关闭文件" first, so it has the focus at opening.
    for (QWidget *control :
         std::initializer_list<QWidget *>{&Command2, &text1, &Command4, &Command5, &Command6, &Command1})
        control->setParent(this);
    setWindowTitle(Form3Caption);
    setFont(runtime::uiFont());
    resize(runtime::twipsToPixelsX(6120), runtime::twipsToPixelsY(4716));

    text1.setFont(runtime::songti(12));
    text1.setText(DesignedText);
    text1.setTwips(720, 600, 1812, 612);
    text1.setAccessibleName(TextAccessibleName);
    Command2.setTwips(1200, 1920, 972, 372);
    Command4.setTwips(2400, 2640, 972, 372);
    Command5.setTwips(3600, 2760, 972, 372);
    Command6.setTwips(2160, 3720, 972, 372);
    Command1.setTwips(3600, 3480, 972, 372);
}

void Form3::connectHandlers()
{
    // Connected after the designed text is in place, so that it counts as no change.
    connect(&text1, &TextControl::Change, this, &Form3::text1_Change);
    connect(&Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(&Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(&Command4, &QPushButton::clicked, this, &Form3::Command4_Click);
    connect(&Command5, &QPushButton::clicked, this, &Form3::Command5_Click);
    connect(&Command6, &QPushButton::clicked, this, &Form3::Command6_Click);
    connect(&Timer1, &runtime::Timer::Tick, this, &Form3::Timer1_Timer);
}

void Form3::Form_Load()
{
    placeAtTopOfScreen();
    m_.sj = 0;
    m_.b1 = 0;
}

void Form3::placeAtTopOfScreen()
{
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return;
    const QRect whole = shownOn->geometry();
    const float outerHeight = runtime::pixelsToTwipsY(whole.height()) - 300.0f;
    const int frameHeight = frameGeometry().height() - height();
    resize(width(), std::max(1, runtime::twipsToPixelsY(outerHeight) - frameHeight));
    // The window takes the full height at the screen's left edge, as a new
    // window is placed by default, where it leaves the main window's column
    // of buttons and lists free.
    move(shownOn->availableGeometry().left(), whole.top());
}

void Form3::tt()
{
    // The main window hands over a new file; unsaved edits are settled first.
    const std::int16_t activeBefore = m_.ff;
    m_.ff = runtime::False;
    const bool mayReplace = settleEditsBeforeNewFile(SaveFailedOnClose);
    m_.ff = activeBefore;
    if (mayReplace)
        loadPlainText(context_.state.form1.filep);
}

void Form3::loadPlainText(const QString &path)
{
    m_.b1 = 0;
    try {
        text1.LoadFile(path, PlainTextFile);
        setWindowTitle(runtime::literalWindowTitle(runtime::displayPath(text1.FileName())));
    } catch (const runtime::Error &) {
        context_.boxes.show(CannotHandleFile, mb::OkOnly);
    }
}

void Form3::Command1_Click()
{
    m_.ff = runtime::False;
    if (!settleEditsBeforeNewFile(runtime::displayPath(text1.FileName()) + ReadOnlySuffix)) {
        m_.ff = runtime::True;
        return;
    }
    // The dialog starts in the shown file's folder. A cancelled dialog opens
    // nothing: text, caption and change counter stay.
    const QString shown = text1.FileName().isEmpty() ? context_.state.form1.filep : text1.FileName();
    const QString folder = shown.isEmpty() ? QString() : QFileInfo(shown).absolutePath();
    if (const std::optional<QString> chosen = context_.platform.chooseFileToOpen(this, folder))
        loadChosenFile(*chosen);
    m_.ff = runtime::True;
}

void Form3::loadChosenFile(const QString &path)
{
    m_.b1 = 0;
    try {
        text1.LoadFile(path);
    } catch (const runtime::Error &) {
        // The text and the caption stay as they were; the message says why nothing changed.
        context_.boxes.show(CannotHandleFile, mb::OkOnly);
        return;
    }
    setWindowTitle(runtime::literalWindowTitle(runtime::displayPath(text1.FileName())));
}

void Form3::Command6_Click()
{
    saveText(runtime::displayPath(text1.FileName()) + ReadOnlySuffix);
}

void Form3::Command2_Click()
{
    close();
}

void Form3::Form_QueryUnload(int &Cancel)
{
    m_.ff = runtime::False;
    const int answer = m_.b1 > 1 ? askToSave() : 0;
    if (answer == mb::Cancel) {
        m_.ff = runtime::True;
        Cancel = 1;
        return;
    }
    // A text that could not be saved is not thrown away with the window.
    if (answer == mb::Yes && !saveText(SaveFailedOnClose)) {
        m_.ff = runtime::True;
        Cancel = 1;
    }
}

bool Form3::settleEditsBeforeSessionEnds()
{
    const std::int16_t activeBefore = m_.ff;
    int cancel = 0;
    Form_QueryUnload(cancel);
    m_.ff = activeBefore;
    return cancel == 0;
}

void Form3::text1_Change()
{
    m_.b1 = countedChange(m_.b1);
}

void Form3::Form_Activate()
{
    m_.ff = runtime::True;
}

void Form3::Form_Deactivate()
{
    m_.ff = runtime::False;
}

void Form3::Form_Resize()
{
    const QRect outer = frameGeometry();
    const ViewerLayout layout = viewerLayout(
        runtime::pixelsToTwipsX(outer.width()), runtime::pixelsToTwipsY(outer.height()), text1.Width(), text1.Height(),
        {Command1.Width(), Command2.Width(), Command4.Width(), Command5.Width(), Command6.Width()});
    text1.setTwips(layout.text.left, layout.text.top, layout.textWidth, layout.textHeight);
    const auto place = [](runtime::Button &button, ViewerLayout::Place at) {
        button.setTwips(at.left, at.top, button.Width(), button.Height());
    };
    place(Command1, layout.command1);
    place(Command4, layout.command4);
    place(Command5, layout.command5);
    place(Command6, layout.command6);
    place(Command2, layout.command2);
}

int Form3::askToSave()
{
    return context_.boxes.show(SaveQuestion, mb::YesNoCancel);
}

// False when the file could not be written, or when the user keeps the file
// as it is: one that another program has changed since it was loaded, or a
// rich-text file that the text would replace as plain text. Then nothing is
// written and the counter still says whether the text is edited.
bool Form3::saveText(const QString &failureMessage)
{
    if (text1.changedOnDisk() && !confirmed(ChangedOnDiskQuestion))
        return false;
    if (text1.savingReplacesRichText() && !confirmed(ReplaceRichTextQuestion))
        return false;
    try {
        text1.SaveFile(text1.FileName(), PlainTextFile);
    } catch (const runtime::Error &) {
        // The counter keeps saying "edited", so that closing still asks.
        context_.boxes.show(failureMessage, mb::OkOnly);
        return false;
    }
    m_.b1 = 1;
    return true;
}

// A Yes/No question of the viewer's own; auto-reading sends no keys while it is up.
bool Form3::confirmed(const QString &question)
{
    const std::int16_t activeBefore = m_.ff;
    m_.ff = runtime::False;
    const bool yes = context_.boxes.show(question, mb::YesNo) == mb::Yes;
    m_.ff = activeBefore;
    return yes;
}

bool Form3::settleEditsBeforeNewFile(const QString &saveFailureMessage)
{
    if (m_.b1 <= 1)
        return true;
    const int answer = askToSave();
    if (answer == mb::Cancel)
        return false;
    if (answer == mb::Yes)
        return saveText(saveFailureMessage);
    return true;
}

bool Form3::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (event->type() == QEvent::WindowDeactivate)
        Form_Deactivate();
    return QWidget::event(event);
}

void Form3::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOnceFramed();
    Form_Resize();
}

void Form3::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeOnceFramed();
}

// A window manager tells the frame only some time after the window is shown;
// the outer height is made right once more when it does.
void Form3::placeOnceFramed()
{
    if (!shownBefore_ || placedFramed_ || frameGeometry().size() == size())
        return;
    placedFramed_ = true;
    placeAtTopOfScreen();
}

void Form3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known only once the window is shown: the outer height is then made right.
    if (!shownBefore_) {
        shownBefore_ = true;
        placeAtTopOfScreen();
    }
}

void Form3::closeEvent(QCloseEvent *event)
{
    int cancel = 0;
    Form_QueryUnload(cancel);
    if (cancel != 0) {
        event->ignore();
        return;
    }
    // Auto-reading belongs to this window: a viewer opened later starts
    // switched off, with one press of its switch to start it again.
    stopReading();
    event->accept();
}

} // namespace text
