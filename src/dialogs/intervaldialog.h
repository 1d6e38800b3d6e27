// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "system/uitext.h"
#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowcontrols.h"

#include <QDialog>
#include <QLineEdit>

namespace dialogs {

inline constexpr sys::UiText IntervalDialogTitle = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "自动看图设置");
inline constexpr sys::UiText IntervalLabelCaption = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "间隔时间(秒)");
inline constexpr sys::UiText IntervalBoxName = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "间隔时间");
inline constexpr sys::UiText OkCaption = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "确定");
inline constexpr sys::UiText HelpCaption = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "帮助");
inline constexpr sys::UiText ExitCaption = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "退出");
inline constexpr sys::UiText SettingRefused = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "设置不符合条件,请重新设置!");
inline constexpr sys::UiText SlideshowRange = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "大于0,小于65");
inline constexpr sys::UiText ReadingRange = VESKARIN_UI_TEXT("dialogs::IntervalDialog", "不大于2147483");

// Auto-reading counts its interval in 32-bit milliseconds.
constexpr double MaxReadingSeconds = 2147483;

// The key filter of the interval box, on the code of a typed character: a
// digit or backspace (8) is handed on, anything else becomes 0 and is dropped.
[[nodiscard]] int filterIntervalCharacter(int code);

// The character code a key press types, or -1 for a key that types none
// (arrows, Home, Delete, whatever control character the keyboard gives them
// as text): those edit the box and are not filtered.
[[nodiscard]] int typedCharacterCode(int key, const QString &text);

// The interval box: a single-line text box placed in twips that only takes
// digits and backspace from the keyboard; Enter and Esc stop here.
class IntervalBox : public widgets::Control<QLineEdit> {
    Q_OBJECT
public:
    explicit IntervalBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The interval dialog's controls: the box for the seconds, its label, and the three buttons.
struct IntervalDialogControls {
    explicit IntervalDialogControls(QWidget *window);

    IntervalBox intervalBox;
    widgets::Label intervalLabel;
    widgets::Button okButton;
    widgets::Button helpButton;
    widgets::Button exitButton;
};

// The interval dialog: one time in whole seconds, for the slideshow (into
// slideshowSeconds) or for auto-reading (into readingSeconds), as the text
// viewer's intervalTarget says when it loads. The target is the one it was
// opened for until it closes, although its OK resets intervalTarget to the
// slideshow.
class IntervalDialog : public QDialog, private IntervalDialogControls {
    Q_OBJECT
public:
    explicit IntervalDialog(state::Context &context);

    void setUp();
    void storeInterval();
    void closeDialog();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Controls = IntervalDialogControls;
    friend struct ::testing::WindowControls;
    void designWindow();
    void designControls();
    [[nodiscard]] bool readingMode() const;
    [[nodiscard]] bool acceptable(double seconds);
    state::Context &context_;
    bool readingMode_ = false;
};

} // namespace dialogs
