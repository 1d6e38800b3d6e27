// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picturepane.h"

#include "formats/picture.h"
#include "picture/panelayout.h"
#include "picture/prefetch.h"
#include "system/convert.h"
#include "system/workers.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace picture {

namespace {

TwipsSize screenPixel()
{
    return {float(widgets::twipsPerPixelX()), float(widgets::twipsPerPixelY())};
}

} // namespace

PicturePane::PicturePane(state::Context &context, widgets::PictureBox &box, widgets::ImageControl &picture,
                         widgets::ScrollBar &horizontalBar, widgets::ScrollBar &verticalBar)
    : context_(context), box_(box), picture_(picture), horizontalBar_(horizontalBar), verticalBar_(verticalBar),
      zoomed_(picture)
{
    connect(&picture_, &widgets::ImageControl::pictureAssigned, this, [this] {
        // A picture put into the pane supersedes a load under way.
        cancelLoading();
        shownSource_.reset();
        zoomed_.forget();
        viewChanged_ = false;
        view_ = PictureView{};
        wheelRemainder_ = 0;
    });
    connect(&horizontalBar_, &QScrollBar::valueChanged, this, &PicturePane::followHorizontalBar);
    connect(&verticalBar_, &QScrollBar::valueChanged, this, &PicturePane::followVerticalBar);
    connect(&picture_, &widgets::ImageControl::doubleClicked, this, &PicturePane::copyPictureToClipboard);
    box_.installEventFilter(this);
    picture_.installEventFilter(this);
    // Keys that no focused control takes reach the window: with the pointer
    // over the pane they are the pane's.
    box_.window()->installEventFilter(this);
}

bool PicturePane::eventFilter(QObject *watched, QEvent *event)
{
    // The box's own keys count wherever the pointer is; the window's count only while the pointer
    // is over the box. A key the pane does not use goes on to its receiver.
    if (event->type() == QEvent::KeyPress && (watched == &box_ || (watched == box_.window() && box_.underMouse())))
        return viewKeyPressed(*static_cast<QKeyEvent *>(event)) || QObject::eventFilter(watched, event);
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // wheelTurned returns true on both its paths, so a wheel event seen here goes no further even
    // when nothing moves.
    return wheelTurned(watched, *static_cast<QWheelEvent *>(event));
}

bool PicturePane::wheelTurned(QObject *watched, const QWheelEvent &wheel)
{
    if (wheel.modifiers() & Qt::ControlModifier) {
        // A notch is 120; finer wheels add up to whole steps.
        const QPoint delta = wheel.angleDelta();
        wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
        const int steps = wheelRemainder_ / 120;
        wheelRemainder_ %= 120;
        QPointF at = wheel.position();
        if (watched == &picture_)
            at = picture_.mapTo(&box_, at);
        if (steps != 0)
            zoomBy(steps, QPointF(at.x() * widgets::twipsPerPixelX(), at.y() * widgets::twipsPerPixelY()));
        return true;
    }
    // Across with a sideways wheel or with Shift held, else up and down.
    const bool across = wheel.angleDelta().x() != 0 || (wheel.modifiers() & Qt::ShiftModifier);
    widgets::ScrollBar &bar = across ? horizontalBar_ : verticalBar_;
    if (bar.isVisible()) {
        // Shift chose the bar; to the bar itself it would mean whole pages.
        QWheelEvent turned(wheel.position(), wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                           wheel.buttons(), wheel.modifiers() & ~Qt::ShiftModifier, wheel.phase(), wheel.inverted());
        QCoreApplication::sendEvent(&bar, &turned);
    }
    return true;
}

// + (or =) and - zoom about the centre, 1 shows the picture's own size, 0 the
// view the settings give, R and Shift+R turn it.
bool PicturePane::viewKeyPressed(const QKeyEvent &key)
{
    // Keys on the number pad carry this modifier; without removing it, their + and - would be
    // turned away by the next test.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~Qt::ShiftModifier)
        return false;
    const bool shift = modifiers == Qt::ShiftModifier;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAboutCentre(1);
        return true;
    case Qt::Key_Minus:
        zoomAboutCentre(-1);
        return true;
    case Qt::Key_1:
        if (shift)
            return false;
        showOwnSize();
        return true;
    case Qt::Key_0:
        if (shift)
            return false;
        showAsSettingsPlaceIt();
        return true;
    case Qt::Key_R:
        turn(shift ? -1 : 1);
        return true;
    default:
        return false;
    }
}

// Puts the picture at the pane's corner and sizes the bars for it. scrollLayout may throw for an
// overhang beyond 32 bits; the error goes on to the caller, with the bars already placed but their
// maxima and visibility unchanged.
void PicturePane::resetScrollBars()
{
    horizontalBar_.setValue(0);
    verticalBar_.setValue(0);
    picture_.setTopTwips(0);
    picture_.setLeftTwips(0);
    placeScrollBars();
    showScrollBars(scrollLayout(picture_.widthTwips(), picture_.heightTwips(), box_.widthTwips(), box_.heightTwips()));
}

void PicturePane::placeScrollBars()
{
    const float pw = box_.widthTwips();
    const float ph = box_.heightTwips();
    horizontalBar_.setLeftTwips(0);
    horizontalBar_.setTopTwips(ph);
    horizontalBar_.setWidthTwips(pw);
    verticalBar_.setTopTwips(0);
    verticalBar_.setLeftTwips(pw);
    verticalBar_.setHeightTwips(ph);
}

// A negative maximum comes only with the matching visible flag false, since both are derived from
// the same comparison of picture and pane.
void PicturePane::showScrollBars(const ScrollLayout &layout)
{
    horizontalBar_.setMaximumTwips(layout.hMax);
    verticalBar_.setMaximumTwips(layout.vMax);
    verticalBar_.setVisible(layout.vVisible);
    horizontalBar_.setVisible(layout.hVisible);
}

void PicturePane::placePicture()
{
    const float iw = picture_.widthTwips();
    const float ih = picture_.heightTwips();
    const Fit fit = fitToPane(iw, ih, box_.widthTwips(), box_.heightTwips(), float(widgets::twipsPerPixelX()),
                              float(widgets::twipsPerPixelY()));
    if (!fit.changes)
        return;
    picture_.setTopTwips(0);
    picture_.setLeftTwips(0);
    verticalBar_.setVisible(false);
    horizontalBar_.setVisible(false);
    picture_.setWidthTwips(fit.width);
    picture_.setHeightTwips(fit.height);
}

namespace {

// What a worker found: the picture, or why there is none.
struct LoadResult {
    formats::FittedPicture picture;
    std::exception_ptr failure;
};

// Whether the failure is a picture refused as too large or damaged.
bool isRefusal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const formats::PictureError &error) {
        return error.fault() != formats::PictureFault::NoPicture;
    } catch (...) {
        return false;
    }
}

} // namespace

void PicturePane::loadPictureFile(const QString &path, LoadFinished finished)
{
    cancelLoading();
    keepOnlyShownPicture();
    const quint64 load = ++load_;
    loading_ = true;
    box_.setCursor(Qt::BusyCursor);
    // A picture that will be shrunk to the pane is decoded at the size it
    // will be shown; the whole picture is decoded only when it is asked for.
    const QSize bounds = context_.state.settings.fitLargePictures ? paneInPixels() : QSize();
    sys::runOnWorker(
        this,
        [decode = context_.decodePicture, path, bounds] {
            LoadResult result;
            try {
                result.picture = decode(path, bounds);
            } catch (...) {
                result.failure = std::current_exception();
            }
            return result;
        },
        [this, load, path, finished = std::move(finished)](const LoadResult &result) {
            if (load != load_)
                return;
            finishLoading();
            std::exception_ptr failure = result.failure;
            if (!failure) {
                try {
                    showDecoded(path, result.picture);
                } catch (...) {
                    failure = std::current_exception();
                }
            } else if (!isRefusal(failure)) {
                // A file that is no picture leaves the pane hidden, as every
                // other failure of the loading rule does; a refused picture
                // leaves it as it was.
                hidePicture();
            }
            finished(failure);
        });
}

void PicturePane::cancelLoading()
{
    if (loading_)
        finishLoading();
    ++load_;
}

void PicturePane::finishLoading()
{
    loading_ = false;
    box_.unsetCursor();
}

void PicturePane::showDecoded(const QString &path, const formats::FittedPicture &decoded,
                              const std::function<void()> &beforeLayout)
{
    hidePicture();
    assignDecoded(picture_, context_.decodePicture, path, decoded);
    // Set after the assignment, which forgets the source of the picture before.
    if (decoded.identity)
        shownSource_ = Source{path, *decoded.identity};
    if (beforeLayout)
        beforeLayout();
    fitAndShow();
}

void PicturePane::hidePicture()
{
    picture_.setVisible(false);
    picture_.setStretched(false);
}

// While another picture is decoded, a large one shown keeps only what the
// pane shows of it, so that two are never held at once: a refused picture
// leaves that view, and more of the old picture is decoded again when asked for.
void PicturePane::keepOnlyShownPicture()
{
    const QSize pane = paneInPixels();
    if (!shownSource_ || picture_.picture().sizeInBytes() <= 2 * 4 * qint64(pane.width()) * pane.height())
        return;
    picture_.keepOnlyShown(wholePictureOf(context_.decodePicture, shownSource_->path, shownSource_->identity));
    zoomed_.dropHalvings();
}

QSize PicturePane::paneInPixels() const
{
    const qreal ratio = picture_.devicePixelRatioF();
    return QSize(int(widgets::twipsToPixelsX(box_.widthTwips()) * ratio),
                 int(widgets::twipsToPixelsY(box_.heightTwips()) * ratio));
}

void PicturePane::fitAndShow()
{
    if (context_.state.settings.fitLargePictures)
        placePicture();
    else
        resetScrollBars();
    picture_.setStretched(context_.state.settings.fitLargePictures);
    picture_.setVisible(true);
}

TwipsSize PicturePane::ownSize() const
{
    const QSize own = picture_.pictureSize();
    return {widgets::pixelsToTwipsX(own.width()), widgets::pixelsToTwipsY(own.height())};
}

TwipsSize PicturePane::paneSize() const
{
    return {box_.widthTwips(), box_.heightTwips()};
}

// Until the view is changed, the designed view's scale is the size the
// layout gave the picture.
PictureView PicturePane::view() const
{
    if (viewChanged_)
        return view_;
    const TwipsSize own = ownSize();
    // A picture 12000 twips wide by itself and shown at 6000 has the scale 0.5. An empty picture
    // gets 1.0, which avoids dividing by zero.
    return {own.width > 0 ? double(picture_.widthTwips()) / own.width : 1.0, 0};
}

void PicturePane::zoomAboutCentre(int steps)
{
    zoomBy(steps, QPointF(box_.widthTwips() / 2.0, box_.heightTwips() / 2.0));
}

void PicturePane::zoomBy(int steps, QPointF anchor)
{
    const PictureView current = view();
    // The bounds are taken for the picture as it is turned now, because a quarter turn swaps the
    // sides that have to fit the pane.
    zoomTo(steppedScale(current.scale, steps, zoomBounds(turnedSize(ownSize(), current.quarterTurns), paneSize())),
           anchor);
}

void PicturePane::zoomTo(double scale, QPointF anchor)
{
    if (!picture_.isVisible() || picture_.pictureSize().isEmpty()) {
        context_.platform.beep();
        return;
    }
    PictureView next = view();
    next.scale = scale;
    const TwipsSize after = shownSize(ownSize(), next, screenPixel());
    ScrollLayout layout{};
    try {
        layout = scrollLayout(after.width, after.height, box_.widthTwips(), box_.heightTwips());
    } catch (const sys::Error &) {
        return;
    }
    const ScrollPosition scroll{anchoredScroll(sys::toInt32(-picture_.leftTwips()), anchor.x(),
                                               after.width / picture_.widthTwips(), layout.hMax),
                                anchoredScroll(sys::toInt32(-picture_.topTwips()), anchor.y(),
                                               after.height / picture_.heightTwips(), layout.vMax)};
    applyView(next, scroll);
}

void PicturePane::showOwnSize()
{
    zoomTo(1.0, QPointF(box_.widthTwips() / 2.0, box_.heightTwips() / 2.0));
}

void PicturePane::showAsSettingsPlaceIt()
{
    if (!picture_.isVisible() || picture_.pictureSize().isEmpty()) {
        context_.platform.beep();
        return;
    }
    const bool fit = context_.state.settings.fitLargePictures;
    PictureView next = view();
    // An unturned picture can go back to the designed view entirely. A turned one keeps its turn
    // and only gets the scale and corner position that the settings would give it.
    if (next.quarterTurns == 0) {
        returnToDesignedView();
        return;
    }
    next.scale = fit ? zoomBounds(turnedSize(ownSize(), next.quarterTurns), paneSize()).smallest : 1.0;
    applyView(next, {0, 0});
}

void PicturePane::returnToDesignedView()
{
    picture_.setViewPainter(nullptr);
    viewChanged_ = false;
    view_ = PictureView{};
    const TwipsSize own = ownSize();
    picture_.setTwips(0, 0, own.width, own.height);
    if (context_.state.settings.fitLargePictures) {
        horizontalBar_.setVisible(false);
        verticalBar_.setVisible(false);
    }
    try {
        fitAndShow();
    } catch (const sys::Error &) {
        // A picture the bars cannot span stays shown from its corner, without bars.
        horizontalBar_.setVisible(false);
        verticalBar_.setVisible(false);
    }
}

void PicturePane::turn(int direction)
{
    if (!picture_.isVisible() || picture_.pictureSize().isEmpty()) {
        context_.platform.beep();
        return;
    }
    const PictureView current = view();
    const TwipsSize own = ownSize();
    const ZoomBounds before = zoomBounds(turnedSize(own, current.quarterTurns), paneSize());
    PictureView next = current;
    next.quarterTurns = (current.quarterTurns + direction + 4) % 4;
    const ZoomBounds after = zoomBounds(turnedSize(own, next.quarterTurns), paneSize());
    // A fitted picture stays fitted; any other keeps its scale where it may.
    const bool fitted = current.scale <= before.smallest * (1 + 1e-9);
    next.scale = fitted ? after.smallest : std::clamp(current.scale, after.smallest, after.largest);
    const TwipsSize shown = shownSize(own, next, screenPixel());
    ScrollLayout layout{};
    try {
        layout = scrollLayout(shown.width, shown.height, box_.widthTwips(), box_.heightTwips());
    } catch (const sys::Error &) {
        return;
    }
    const ScrollPosition scroll =
        turnedScroll({sys::toInt32(-picture_.leftTwips()), sys::toInt32(-picture_.topTwips())},
                     {picture_.widthTwips(), picture_.heightTwips()}, shown, paneSize(), direction, layout);
    applyView(next, scroll);
}

bool PicturePane::applyView(const PictureView &view, ScrollPosition scroll)
{
    const TwipsSize shown = shownSize(ownSize(), view, screenPixel());
    ScrollLayout layout{};
    try {
        layout = scrollLayout(shown.width, shown.height, box_.widthTwips(), box_.heightTwips());
    } catch (const sys::Error &) {
        return false;
    }
    view_ = view;
    viewChanged_ = true;
    zoomed_.show(view.quarterTurns);
    picture_.setTwips(-float(scroll.horizontal), -float(scroll.vertical), shown.width, shown.height);
    placeScrollBars();
    showScrollBars(layout);
    horizontalBar_.setValue(scroll.horizontal);
    verticalBar_.setValue(scroll.vertical);
    picture_.setLeftTwips(-float(scroll.horizontal));
    picture_.setTopTwips(-float(scroll.vertical));
    return true;
}

void PicturePane::followHorizontalBar()
{
    // Bar values are twips: 300 on the bar puts the picture's left edge 300 to the left of the
    // pane's.
    picture_.setLeftTwips(-float(horizontalBar_.value()));
}

void PicturePane::followVerticalBar()
{
    picture_.setTopTwips(-float(verticalBar_.value()));
}

void PicturePane::copyPictureToClipboard()
{
    context_.platform.beep();
    // An empty pane copies nothing.
    if (picture_.picture().isNull() && !picture_.pendingFullPicture()) {
        context_.boxes.show(NothingToCopy, widgets::mb::OkOnly, widgets::ApplicationTitle);
        return;
    }
    zoomed_.whenWhole([this] { copyWholePicture(); });
}

// A clipboard that refuses the picture is said to have refused it, rather
// than claiming a copy was made; a copy of the picture as shown says so.
void PicturePane::copyWholePicture()
{
    if (!context_.platform.setClipboardImage(picture_.picture())) {
        context_.boxes.show(CopyRefused, widgets::mb::OkOnly, widgets::ApplicationTitle);
        return;
    }
    context_.boxes.show(picture_.hasWholePicture() ? CopiedToClipboard : CopiedAsShown, widgets::mb::OkOnly,
                        widgets::ApplicationTitle);
}

} // namespace picture
