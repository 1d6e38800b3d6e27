#include "dialogs/intervaldialog.h"

#include "runtime/dialogkeys.h"

#include "runtime/convert.h"
#include "runtime/fonts.h"
#include "runtime/messagebox.h"

#include <QKeyEvent>
#include <QPalette>

namespace dialogs {

namespace {

constexpr int Backspace = 8;

const QString LineBreak = QStringLiteral("\n\r");

QString secondsText(std::int32_t seconds)
{
    return QString::number(seconds);
}

} // namespace

int filterKeyAscii(int keyAscii)
{
    if (keyAscii >= '0' && keyAscii <= '9')
        return keyAscii;
    return keyAscii == Backspace ? Backspace : 0;
}

int keyAsciiOf(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // X gives some keys that type nothing a control character as their text
    // (Delete comes with U+007F): they edit the box like the arrows do.
    if (text.isEmpty() || text.front().category() == QChar::Other_Control)
        return -1;
    return int(text.front().unicode());
}

IntervalBox::IntervalBox(QWidget *parent) : runtime::Control<QLineEdit>(parent)
{
    // Characters composed by an input method would pass by the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void IntervalBox::keyPressEvent(QKeyEvent *event)
{
    const int keyAscii = keyAsciiOf(event->key(), event->text());
    // Copy, paste and undo are commands, not typed characters: pasted text is
    // read for its leading number when it is stored.
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (command || keyAscii < 0 || filterKeyAscii(keyAscii) != 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

Form7::Form7(app::Context &context)
    : Text1(this), Label1(IntervalLabelCaption, this), Command1(OkCaption, this), Command2(HelpCaption, this),
      Command3(ExitCaption, this), context_(context)
{
    designWindow();
    designControls();
    connect(&Command1, &QPushButton::clicked, this, &Form7::Command1_Click);
    // 帮助 has no handler: pressing it does nothing.
    connect(&Command3, &QPushButton::clicked, this, &Form7::Command3_Click);
    Form_Load();
}

void Form7::designWindow()
{
    setWindowTitle(Form7Caption);
    setAccessibleName(Form7Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(runtime::uiFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 192, 128));
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(runtime::twipsToPixelsX(4248), runtime::twipsToPixelsY(2820));
}

void Form7::designControls()
{
    Text1.setTwips(120, 720, 1332, 372);
    Text1.setAccessibleName(IntervalBoxName);

    Label1.setTwips(120, 240, 1296, 216);
    Label1.setFont(runtime::songti(10.8));
    Label1.setForeColor(QColor(255, 0, 0));
    Label1.setAutoFillBackground(false); // transparent: the orange shows through
    Label1.setAutoSize(true);

    Command1.setTwips(120, 2160, 972, 372);
    Command1.setBackColor(QColor(255, 128, 0));
    Command2.setTwips(3120, 2160, 972, 372);
    Command3.setTwips(1200, 2160, 972, 372);
    // No button is the default one: Enter presses only the focused button.
    for (runtime::Button *button : {&Command1, &Command2, &Command3})
        button->setAutoDefault(false);

    setTabOrder(&Text1, &Command1);
    setTabOrder(&Command1, &Command2);
    setTabOrder(&Command2, &Command3);
    Text1.setFocus();
}

bool Form7::readingMode() const
{
    return readingMode_;
}

void Form7::Form_Load()
{
    readingMode_ = context_.state.form3.f7 >= 2;
    const app::Module1 &settings = context_.state.module1;
    if (readingMode())
        Text1.setText(settings.readsec >= 1 ? secondsText(settings.readsec) : QStringLiteral("2"));
    else
        Text1.setText(settings.showsec >= 1 ? secondsText(settings.showsec) : QStringLiteral("4"));
}

bool Form7::acceptable(double seconds)
{
    if (!readingMode()) {
        if (seconds >= 1 && seconds <= 65)
            return true;
        context_.boxes.show(SettingRefused + LineBreak + SlideshowRange, runtime::mb::OkOnly);
        return false;
    }
    // Below the 32-bit range only pasted text can go; it is refused as well
    // rather than stored wrapped.
    if (seconds < 0.5 + MaxReadingSeconds && seconds >= -2147483648.5)
        return true;
    context_.boxes.show(SettingRefused + LineBreak + ReadingRange, runtime::mb::OkOnly);
    return false;
}

void Form7::Command1_Click()
{
    const double seconds = runtime::val(Text1.text());
    if (!acceptable(seconds))
        return;
    app::AppState &state = context_.state;
    const std::int32_t whole = runtime::toInt32(seconds);
    if (readingMode())
        state.module1.readsec = whole;
    else
        state.module1.showsec = whole;
    // A further OK in this dialog still stores the interval it was opened for.
    state.form3.f7 = 0;
}

void Form7::Command3_Click()
{
    close();
}

void Form7::keyPressEvent(QKeyEvent *event)
{
    if (!runtime::takeDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
