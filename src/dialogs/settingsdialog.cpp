// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settingsdialog.h"

#include "widgets/dialogkeys.h"

#include "system/convert.h"
#include "system/error.h"
#include "widgets/fonts.h"
#include "widgets/messagebox.h"

#include <QKeyEvent>

namespace dialogs {

// Runs one dialog with two faces: a choice of whether large pictures are fitted, or a box for the
// file list's pattern. The constructor lays out all the controls, then setUp shows those the
// current mode needs and fills them from the settings or the list. OK leads to applySettings,
// which asks for the mode again, writes the choice to the shared state or hands the trimmed entry
// to the list, and closes the dialog.
QString patternFromEntry(const QString &entry)
{
    qsizetype first = 0;
    qsizetype end = entry.size();
    while (first < end && entry[first] == u' ')
        ++first;
    // For "  *.txt " first stops at 2 and end at 7, which keeps five characters; an entry of
    // blanks only leaves first equal to end and gives an empty pattern.
    while (end > first && entry[end - 1] == u' ')
        --end;
    return entry.mid(first, end - first);
}

RadioButton::RadioButton(const QString &caption, QWidget *parent) : widgets::Control<QRadioButton>(parent)
{
    setFont(widgets::uiFont());
    setText(caption);
    setAccessibleName(caption);
}

SettingsDialogControls::SettingsDialogControls(QWidget *window)
    : patternBox(window), patternLabel(PatternLabelCaption, window), okButton(SettingsOkCaption, window),
      fitOption(FitPicturesCaption, window), keepSizeOption(KeepPictureSizeCaption, window)
{
}

SettingsDialog::SettingsDialog(state::Context &context, widgets::FileList &fileList)
    : SettingsDialogControls(this), context_(context), fileList_(fileList)
{
    designWindow();
    designControls();
    connect(&okButton, &QPushButton::clicked, this, &SettingsDialog::applySettings);
    // Comes after the design steps, since loading a mode replaces the general window title that
    // designWindow sets.
    setUp();
}

void SettingsDialog::designWindow()
{
    setWindowTitle(SettingsDialogTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(widgets::uiFont());
    setFixedSize(widgets::twipsToPixelsX(5700), widgets::twipsToPixelsY(1032));
}

void SettingsDialog::designControls()
{
    patternBox.setTwips(120, 600, 5292, 372);
    patternBox.setAccessibleName(PatternBoxName);

    patternLabel.setTwips(120, 120, 1440, 240);
    patternLabel.setFont(widgets::songti(12));
    patternLabel.setForeColor(QColor(255, 0, 0));
    patternLabel.setAutoSize(true);

    okButton.setTwips(3840, 120, 1092, 372);
    // No button is the default one: Enter presses only the focused button.
    okButton.setAutoDefault(false);

    // Both options share this window as their container, so they form one
    // exclusive group.
    fitOption.setTwips(1680, 360, 2052, 252);
    keepSizeOption.setTwips(1680, 120, 1932, 252);

    setTabOrder(&patternBox, &okButton);
    setTabOrder(&okButton, &fitOption);
    setTabOrder(&fitOption, &keepSizeOption);
}

void SettingsDialog::setUp()
{
    if (pictureMode())
        loadPictureMode();
    else
        loadPatternMode();
}

// Sets the visibility of both groups of controls, as loadPatternMode does, so either mode can
// follow the other on the same dialog.
void SettingsDialog::loadPictureMode()
{
    patternBox.setVisible(false);
    patternLabel.setVisible(false);
    setWindowTitle(PictureSettingsCaption);
    fitOption.setVisible(true);
    keepSizeOption.setVisible(true);
    const bool fitLargePictures = context_.state.settings.fitLargePictures;
    fitOption.setChecked(fitLargePictures);
    // Unchecking the checked button of an exclusive group has no effect, so when the setting is
    // false it is this line that clears a checked fitOption.
    keepSizeOption.setChecked(!fitLargePictures);
    okButton.setFocus();
}

void SettingsDialog::loadPatternMode()
{
    patternBox.setText(fileList_.pattern());
    setWindowTitle(FilePatternCaption);
    patternBox.setVisible(true);
    okButton.setVisible(true);
    patternLabel.setVisible(true);
    fitOption.setVisible(false);
    keepSizeOption.setVisible(false);
    patternBox.setFocus();
}

void SettingsDialog::applySettings()
{
    if (pictureMode())
        context_.state.settings.fitLargePictures = fitOption.isChecked();
    else
        takePattern();
    // Reached in both modes, also after takePattern has reported a refusal: the dialog then closes
    // with the old pattern kept.
    accept();
}

void SettingsDialog::takePattern()
{
    // A pattern the list refuses leaves it as it was, old pattern and all.
    try {
        fileList_.setPattern(patternFromEntry(patternBox.text()));
    } catch (const sys::Error &) {
        context_.boxes.show(PatternRefused, widgets::mb::OkOnly);
    }
}

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (!widgets::takeDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
