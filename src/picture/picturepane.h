#pragma once

#include "runtime/controls.h"
#include "state/context.h"

#include <QImage>

namespace picture {

// The main window's picture pane: the grey box pane holding the image
// picture, and the scroll bars horizontalBar and verticalBar on the window beside it.
// The controls belong to the main window; the pane owns their behaviour.
class PicturePane : public QObject {
    Q_OBJECT
public:
    PicturePane(state::Context &context, runtime::PictureBox &box, runtime::ImageControl &picture,
                runtime::ScrollBar &horizontalBar, runtime::ScrollBar &verticalBar);

    // Puts the picture's top-left corner in the pane's corner and lays out the
    // scroll bars for it. Throws runtime::Error, with the steps before done.
    void resetScrollBars();
    // Shrinks a picture larger than the pane to fit it, proportions kept.
    void placePicture();
    // Every caller that loads a picture file into the pane does it this way:
    // hidden and unstretched while the picture changes, then fitted or laid
    // out, then stretched as fitLargePictures says and shown. A failure (a file that is
    // no picture, a layout that fails) throws with the picture left hidden;
    // a picture refused as too large or damaged (runtime::PictureError)
    // throws with the pane as it was.
    void showPictureFile(const QString &path);
    // The last steps of the rule, for callers that assign the picture themselves.
    void fitAndShow();

    void followHorizontalBar();
    void followVerticalBar();
    void copyPictureToClipboard();

    // The pane's size in the screen's own pixels: what a fitted picture is
    // decoded for.
    [[nodiscard]] QSize paneInPixels() const;

protected:
    // The wheel over the pane or its picture turns the bar that pans it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    state::Context &context_;
    runtime::PictureBox &box_;
    runtime::ImageControl &picture_;
    runtime::ScrollBar &horizontalBar_;
    runtime::ScrollBar &verticalBar_;
};

inline const QString CopiedToClipboard = QStringLiteral("图片已经复制到剪贴板里面!");
inline const QString NothingToCopy = QStringLiteral("没有可以复制的图片!");
inline const QString CopyRefused = QStringLiteral("无法把图片复制到剪贴板!");

} // namespace picture
