// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "system/uitext.h"
#include "widgets/controls.h"
#include "widgets/filelists.h"
#include "widgets/twips.h"
#include "widgets/windowcontrols.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

namespace dialogs {

inline constexpr sys::UiText SettingsDialogTitle = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "设置");
inline constexpr sys::UiText PictureSettingsCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "图片设置");
inline constexpr sys::UiText FilePatternCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "文件格式");
inline constexpr sys::UiText PatternBoxName = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "文件格式");
inline constexpr sys::UiText PatternLabelCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "输入文件格式");
inline constexpr sys::UiText SettingsOkCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "确定");
inline constexpr sys::UiText FitPicturesCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "自动调整图片大小");
inline constexpr sys::UiText KeepPictureSizeCaption = VESKARIN_UI_TEXT("dialogs::SettingsDialog", "不自动调整图片大小");
inline constexpr sys::UiText PatternRefused =
    VESKARIN_UI_TEXT("dialogs::SettingsDialog", "输入的文件格式无效,保持原来的格式!");

// The pattern as typed, without the blanks around it. Only the space
// character counts as a blank: a tab typed into the box stays part of it.
[[nodiscard]] QString patternFromEntry(const QString &entry);

// A radio button placed in twips, named for screen readers by its caption.
class RadioButton : public widgets::Control<QRadioButton> {
public:
    RadioButton(const QString &caption, QWidget *parent);
};

// The settings dialog's controls: the pattern's box and label, OK, and the
// two choices for pictures.
struct SettingsDialogControls {
    explicit SettingsDialogControls(QWidget *window);

    widgets::Control<QLineEdit> patternBox;
    widgets::Label patternLabel;
    widgets::Button okButton;
    RadioButton fitOption;
    RadioButton keepSizeOption;
};

// The settings dialog. With settingsForPictures set it chooses whether pictures are
// fitted to the pane (fitLargePictures); otherwise it edits the file list's pattern.
// The mode is read when the dialog loads and again on OK.
class SettingsDialog : public QDialog, private SettingsDialogControls {
    Q_OBJECT
public:
    // fileList is the main window's file list, whose pattern the dialog edits.
    SettingsDialog(state::Context &context, widgets::FileList &fileList);

    void setUp();
    void applySettings();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Controls = SettingsDialogControls;
    friend struct ::testing::WindowControls;
    void designWindow();
    void designControls();
    [[nodiscard]] bool pictureMode() const { return context_.state.mainWindow.settingsForPictures; }
    void loadPictureMode();
    void loadPatternMode();
    void takePattern();
    state::Context &context_;
    widgets::FileList &fileList_;
};

} // namespace dialogs
