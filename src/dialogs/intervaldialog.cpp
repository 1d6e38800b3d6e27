// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/intervaldialog.h"

#include "widgets/dialogkeys.h"

#include "system/convert.h"
#include "widgets/fonts.h"
#include "widgets/messagebox.h"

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

int filterIntervalCharacter(int code)
{
    if (code >= '0' && code <= '9')
        return code;
    return code == Backspace ? Backspace : 0;
}

int typedCharacterCode(int key, const QString &text)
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

IntervalBox::IntervalBox(QWidget *parent) : widgets::Control<QLineEdit>(parent)
{
    // Characters composed by an input method would pass by the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void IntervalBox::keyPressEvent(QKeyEvent *event)
{
    const int code = typedCharacterCode(event->key(), event->text());
    // Copy, paste and undo are commands, not typed characters: pasted text is
    // read for its leading number when it is stored.
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (command || code < 0 || filterIntervalCharacter(code) != 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

IntervalDialogControls::IntervalDialogControls(QWidget *window)
    : intervalBox(window), intervalLabel(IntervalLabelCaption, window), okButton(OkCaption, window),
      helpButton(HelpCaption, window), exitButton(ExitCaption, window)
{
}

IntervalDialog::IntervalDialog(state::Context &context) : IntervalDialogControls(this), context_(context)
{
    designWindow();
    designControls();
    connect(&okButton, &QPushButton::clicked, this, &IntervalDialog::storeInterval);
    // The help window comes up modal over the dialog, where it can be read.
    connect(&helpButton, &QPushButton::clicked, this,
            [this] { context_.registry.showModeless(state::WindowId::HelpWindow); });
    connect(&exitButton, &QPushButton::clicked, this, &IntervalDialog::closeDialog);
    setUp();
}

void IntervalDialog::designWindow()
{
    setWindowTitle(IntervalDialogTitle);
    setAccessibleName(IntervalDialogTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(widgets::uiFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 192, 128));
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(widgets::twipsToPixelsX(4248), widgets::twipsToPixelsY(2820));
}

void IntervalDialog::designControls()
{
    intervalBox.setTwips(120, 720, 1332, 372);
    intervalBox.setAccessibleName(IntervalBoxName);

    intervalLabel.setTwips(120, 240, 1296, 216);
    intervalLabel.setFont(widgets::songti(10.8));
    intervalLabel.setForeColor(QColor(255, 0, 0));
    intervalLabel.setAutoFillBackground(false); // transparent: the orange shows through
    intervalLabel.setAutoSize(true);

    okButton.setTwips(120, 2160, 972, 372);
    okButton.setBackColor(QColor(255, 128, 0));
    helpButton.setTwips(3120, 2160, 972, 372);
    exitButton.setTwips(1200, 2160, 972, 372);
    // No button is the default one: Enter presses only the focused button.
    for (widgets::Button *button : {&okButton, &helpButton, &exitButton})
        button->setAutoDefault(false);

    setTabOrder(&intervalBox, &okButton);
    setTabOrder(&okButton, &helpButton);
    setTabOrder(&helpButton, &exitButton);
    intervalBox.setFocus();
}

bool IntervalDialog::readingMode() const
{
    return readingMode_;
}

void IntervalDialog::setUp()
{
    readingMode_ = context_.state.textViewer.intervalTarget == state::IntervalTarget::Reading;
    const state::Settings &settings = context_.state.settings;
    if (readingMode())
        intervalBox.setText(settings.readingSeconds >= 1 ? secondsText(settings.readingSeconds) : QStringLiteral("2"));
    else
        intervalBox.setText(settings.slideshowSeconds >= 1 ? secondsText(settings.slideshowSeconds)
                                                           : QStringLiteral("4"));
}

bool IntervalDialog::acceptable(double seconds)
{
    if (!readingMode()) {
        if (seconds >= 1 && seconds <= 65)
            return true;
        context_.boxes.show(SettingRefused + LineBreak + SlideshowRange, widgets::mb::OkOnly);
        return false;
    }
    // Below the 32-bit range only pasted text can go; it is refused as well
    // rather than stored wrapped.
    if (seconds < 0.5 + MaxReadingSeconds && seconds >= -2147483648.5)
        return true;
    context_.boxes.show(SettingRefused + LineBreak + ReadingRange, widgets::mb::OkOnly);
    return false;
}

void IntervalDialog::storeInterval()
{
    const double seconds = sys::val(intervalBox.text());
    if (!acceptable(seconds))
        return;
    state::ProgramState &state = context_.state;
    const std::int32_t whole = sys::toInt32(seconds);
    if (readingMode())
        state.settings.readingSeconds = whole;
    else
        state.settings.slideshowSeconds = whole;
    // A further OK in this dialog still stores the interval it was opened for.
    state.textViewer.intervalTarget = state::IntervalTarget::Slideshow;
}

void IntervalDialog::closeDialog()
{
    close();
}

void IntervalDialog::keyPressEvent(QKeyEvent *event)
{
    if (!widgets::takeDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
