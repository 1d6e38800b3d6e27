// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "system/uitext.h"
#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowcontrols.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace picture {

inline constexpr sys::UiText FullScreenViewerTitle = VESKARIN_UI_TEXT("picture::FullScreenViewer", "查看剪贴板");
inline constexpr sys::UiText ViewerExitCaption = VESKARIN_UI_TEXT("picture::FullScreenViewer", "退出");
inline const QString TextBoxInitialText = QStringLiteral("Text1");
inline constexpr sys::UiText ClipboardTextName = VESKARIN_UI_TEXT("picture::FullScreenViewer", "剪贴板文本");
inline constexpr sys::UiText FullScreenPictureName = VESKARIN_UI_TEXT("picture::FullScreenViewer", "全屏图片");

// The clipboard command opens the viewer only for a text longer than one
// character once the spaces around it are left out; a line break counts.
[[nodiscard]] bool clipboardTextOpensViewer(const QString &clipboardText);

// Where layOutControls puts the text box and the button, in twips, for a window
// of the given size in twips: the text box fills the window but for a margin,
// the button sits under it with its left edge at the middle.
struct ClipboardViewerLayout {
    float textLeft, textTop, textWidth, textHeight;
    float commandLeft, commandTop;
};
[[nodiscard]] ClipboardViewerLayout clipboardViewerLayout(float windowWidth, float windowHeight);

// The text box of the viewer: several lines, both scroll bars, no wrapping.
class ClipboardTextBox : public widgets::Control<QPlainTextEdit> {
public:
    explicit ClipboardTextBox(QWidget *parent);
};

// The full-screen viewer's controls: the picture, the button that closes the
// view, and the clipboard's text.
struct FullScreenViewerControls {
    explicit FullScreenViewerControls(QWidget *window);

    widgets::PictureBox picture;
    widgets::Button exitButton;
    ClipboardTextBox textBox;
};

// A borderless window covering the screen, in one of two modes fixed when it
// loads by showPicture: the clipboard's text in a large text box, or (showPicture set by
// the right button on the pane's picture) the main window's picture at its
// own size on black. However it closes, it clears showPicture, so that the next
// clipboard view shows the clipboard's text again.
class FullScreenViewer : public QWidget, private FullScreenViewerControls {
    Q_OBJECT
public:
    // Reads the picture the main window's pane shows.
    using PictureSource = std::function<QImage()>;
    FullScreenViewer(state::Context &context, PictureSource mainPicture);

    void setUp();
    void layOutControls();
    void closeView();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Controls = FullScreenViewerControls;
    friend struct ::testing::WindowControls;
    void designWindow();
    void designControls();
    void coverScreen();
    void loadTextMode();
    void loadPictureMode();
    state::Context &context_;
    PictureSource mainPicture_;
};

} // namespace picture
