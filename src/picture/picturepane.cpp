#include "picture/picturepane.h"

#include "picture/panelayout.h"
#include "runtime/picture.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace picture {

PicturePane::PicturePane(state::Context &context, runtime::PictureBox &box, runtime::ImageControl &picture,
                         runtime::ScrollBar &horizontalBar, runtime::ScrollBar &verticalBar)
    : context_(context), box_(box), picture_(picture), horizontalBar_(horizontalBar), verticalBar_(verticalBar)
{
    connect(&horizontalBar_, &QScrollBar::valueChanged, this, &PicturePane::followHorizontalBar);
    connect(&verticalBar_, &QScrollBar::valueChanged, this, &PicturePane::followVerticalBar);
    connect(&picture_, &runtime::ImageControl::doubleClicked, this, &PicturePane::copyPictureToClipboard);
    box_.installEventFilter(this);
    picture_.installEventFilter(this);
}

bool PicturePane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    // Across with a sideways wheel or with Shift held, else up and down.
    const bool across = wheel->angleDelta().x() != 0 || (wheel->modifiers() & Qt::ShiftModifier);
    runtime::ScrollBar &bar = across ? horizontalBar_ : verticalBar_;
    if (bar.isVisible()) {
        // Shift chose the bar; to the bar itself it would mean whole pages.
        QWheelEvent turned(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier, wheel->phase(),
                           wheel->inverted());
        QCoreApplication::sendEvent(&bar, &turned);
    }
    return true;
}

void PicturePane::resetScrollBars()
{
    horizontalBar_.setValue(0);
    verticalBar_.setValue(0);
    picture_.setTopTwips(0);
    picture_.setLeftTwips(0);
    const float pw = box_.widthTwips();
    const float ph = box_.heightTwips();
    horizontalBar_.setLeftTwips(0);
    horizontalBar_.setTopTwips(ph);
    horizontalBar_.setWidthTwips(pw);
    verticalBar_.setTopTwips(0);
    verticalBar_.setLeftTwips(pw);
    verticalBar_.setHeightTwips(ph);
    const ScrollLayout layout = scrollLayout(picture_.widthTwips(), picture_.heightTwips(), pw, ph);
    horizontalBar_.setMaximumTwips(layout.hMax);
    verticalBar_.setMaximumTwips(layout.vMax);
    verticalBar_.setVisible(layout.vVisible);
    horizontalBar_.setVisible(layout.hVisible);
}

void PicturePane::placePicture()
{
    const float iw = picture_.widthTwips();
    const float ih = picture_.heightTwips();
    const Fit fit = fitToPane(iw, ih, box_.widthTwips(), box_.heightTwips(), float(runtime::twipsPerPixelX()),
                              float(runtime::twipsPerPixelY()));
    if (!fit.changes)
        return;
    picture_.setTopTwips(0);
    picture_.setLeftTwips(0);
    verticalBar_.setVisible(false);
    horizontalBar_.setVisible(false);
    picture_.setWidthTwips(fit.width);
    picture_.setHeightTwips(fit.height);
}

void PicturePane::showPictureFile(const QString &path)
{
    // Decoded before the pane changes: a picture refused as too large or as
    // damaged leaves the pane as it was. A file that is no picture leaves it
    // hidden, as every other failure of the loading rule does.
    runtime::FittedPicture fitted;
    try {
        // A picture that will be shrunk to the pane is decoded at the size it
        // will be shown; the whole picture is decoded only when it is asked for.
        if (context_.state.settings.fitLargePictures)
            fitted = runtime::loadPictureWithin(path, paneInPixels());
        else
            fitted.image = runtime::loadPicture(path);
    } catch (const runtime::Error &failure) {
        if (runtime::pictureFault(failure) == runtime::PictureFault::NoPicture) {
            picture_.setVisible(false);
            picture_.setStretched(false);
        }
        throw;
    }
    picture_.setVisible(false);
    picture_.setStretched(false);
    if (fitted.fullSize.isValid() && fitted.image.size() != fitted.fullSize)
        picture_.setPicture(fitted.image, fitted.fullSize, [path] { return runtime::loadPicture(path); });
    else
        picture_.setPicture(fitted.image);
    fitAndShow();
}

QSize PicturePane::paneInPixels() const
{
    const qreal ratio = picture_.devicePixelRatioF();
    return QSize(int(runtime::twipsToPixelsX(box_.widthTwips()) * ratio),
                 int(runtime::twipsToPixelsY(box_.heightTwips()) * ratio));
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

void PicturePane::followHorizontalBar()
{
    picture_.setLeftTwips(-float(horizontalBar_.value()));
}

void PicturePane::followVerticalBar()
{
    picture_.setTopTwips(-float(verticalBar_.value()));
}

void PicturePane::copyPictureToClipboard()
{
    context_.platform.beep();
    // An empty pane copies nothing, and a clipboard that refuses the picture
    // is said to have refused it, rather than claiming a copy was made.
    if (picture_.picture().isNull()) {
        context_.boxes.show(NothingToCopy, runtime::mb::OkOnly, runtime::ApplicationTitle);
        return;
    }
    if (!context_.platform.setClipboardImage(picture_.picture())) {
        context_.boxes.show(CopyRefused, runtime::mb::OkOnly, runtime::ApplicationTitle);
        return;
    }
    context_.boxes.show(CopiedToClipboard, runtime::mb::OkOnly, runtime::ApplicationTitle);
}

} // namespace picture
