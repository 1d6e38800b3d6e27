// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/zoom.h"
#include "picture/zoomedpicture.h"
#include "state/context.h"
#include "system/uitext.h"
#include "widgets/controls.h"

#include <QImage>

#include <exception>
#include <functional>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace picture {

// The main window's picture pane: the grey box pane holding the image
// picture, and the scroll bars horizontalBar and verticalBar on the window beside it.
// The controls belong to the main window; the pane owns their behaviour.
class PicturePane : public QObject {
    Q_OBJECT
public:
    PicturePane(state::Context &context, widgets::PictureBox &box, widgets::ImageControl &picture,
                widgets::ScrollBar &horizontalBar, widgets::ScrollBar &verticalBar);

    // Puts the picture's top-left corner in the pane's corner and lays out the
    // scroll bars for it. Throws sys::Error, with the steps before done.
    void resetScrollBars();
    // Shrinks a picture larger than the pane to fit it, proportions kept.
    void placePicture();
    // Opens a picture file in the pane. It is decoded on a worker while the
    // window goes on (a busy cursor over the pane); then, by the loading
    // rule, hidden and unstretched while the picture changes, fitted or laid
    // out, stretched as fitLargePictures says and shown, and `finished` is
    // told no failure. Or `finished` is told what failed: a file that is no
    // picture, or a layout that fails, with the picture left hidden; a
    // picture refused as too large or damaged (formats::PictureError) with
    // the pane as it was. A newer load, or any picture put into the pane
    // meanwhile, supersedes it: its result is dropped, `finished` not called.
    using LoadFinished = std::function<void(const std::exception_ptr &failure)>;
    void loadPictureFile(const QString &path, LoadFinished finished);
    void cancelLoading();
    [[nodiscard]] bool isLoading() const { return loading_; }
    // Runs `then` once the picture is there whole, or could not be decoded
    // whole (at once when it is whole already): what a copy or a full-screen
    // view of a fitted picture waits for, on a worker, not on the window.
    // Forgotten when another picture comes.
    void whenWholePicture(std::function<void()> then) { zoomed_.whenWhole(std::move(then)); }
    // The loading rule's steps once a picture is decoded, for every road that
    // puts one in the pane (a click's load, a slideshow step): hidden and
    // unstretched while it changes, assigned (reduced with its whole picture
    // to come, or whole; the view back at the designed one, and any load
    // under way superseded), `beforeLayout` run when given, then fitted or
    // laid out, stretched as fitLargePictures says and shown. Throws what
    // `beforeLayout` or the layout throws, the picture left hidden.
    void showDecoded(const QString &path, const formats::FittedPicture &decoded,
                     const std::function<void()> &beforeLayout = {});
    // The rule's first step alone: the picture hidden and unstretched.
    void hidePicture();
    // The rule's last steps alone, for the picture the pane has.
    void fitAndShow();

    // The view beyond the designed one (the picture itself never changes):
    // zoom steps about a point of the pane (twips from its corner), the
    // picture's own size, the view the settings give, a quarter turn (1
    // clockwise, -1 the other way). A new picture starts at the designed view.
    void zoomBy(int steps, QPointF anchor);
    void zoomTo(double scale, QPointF anchor);
    void zoomAboutCentre(int steps);
    void showOwnSize();
    void showAsSettingsPlaceIt();
    void turn(int direction);
    [[nodiscard]] bool isViewChanged() const { return viewChanged_; }
    [[nodiscard]] PictureView view() const;
    // A worker is making a copy of the picture the zoomed view needs.
    [[nodiscard]] bool isPreparingView() const { return zoomed_.isWorking(); }

    void followHorizontalBar();
    void followVerticalBar();
    void copyPictureToClipboard();

    // The pane's size in the screen's own pixels: what a fitted picture is
    // decoded for.
    [[nodiscard]] QSize paneInPixels() const;

protected:
    // The wheel over the pane or its picture turns the bar that pans it;
    // with Ctrl it zooms. The pane's own keys zoom and turn.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wheelTurned(QObject *watched, const QWheelEvent &wheel);
    void keepOnlyShownPicture();
    void finishLoading();
    void copyWholePicture();
    bool viewKeyPressed(const QKeyEvent &key);
    [[nodiscard]] TwipsSize ownSize() const;
    [[nodiscard]] TwipsSize paneSize() const;
    // Shows the view with the given scroll values, or, when the bars could not
    // span it, leaves the pane as it was and says false.
    bool applyView(const PictureView &view, ScrollPosition scroll);
    void placeScrollBars();
    void showScrollBars(const ScrollLayout &layout);
    void returnToDesignedView();
    state::Context &context_;
    widgets::PictureBox &box_;
    widgets::ImageControl &picture_;
    widgets::ScrollBar &horizontalBar_;
    widgets::ScrollBar &verticalBar_;
    ZoomedPicture zoomed_;
    bool viewChanged_ = false;
    PictureView view_;
    // Of a wheel that turns in smaller steps than a notch, what is not yet a step.
    int wheelRemainder_ = 0;
    // The number of the last load; a result of an earlier one is dropped.
    quint64 load_ = 0;
    bool loading_ = false;
    // The file the picture shown was decoded from, as it was then: where it
    // comes from again once it has been let go.
    struct Source {
        QString path;
        sys::FileIdentity identity;
    };
    std::optional<Source> shownSource_;
};

inline constexpr sys::UiText CopiedToClipboard = VESKARIN_UI_TEXT("picture::PicturePane", "图片已经复制到剪贴板里面!");
// When the whole picture of a fitted one could not be decoded again (the file
// changed or went since it was opened), the copy is of the picture as shown.
inline constexpr sys::UiText CopiedAsShown =
    VESKARIN_UI_TEXT("picture::PicturePane", "图片已经按显示的大小复制到剪贴板里面!");
inline constexpr sys::UiText NothingToCopy = VESKARIN_UI_TEXT("picture::PicturePane", "没有可以复制的图片!");
inline constexpr sys::UiText CopyRefused = VESKARIN_UI_TEXT("picture::PicturePane", "无法把图片复制到剪贴板!");

} // namespace picture
