#include "picture/picturepane.h"

#include "picture/panelayout.h"
#include "runtime/picture.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace picture {

PicturePane::PicturePane(app::Context &context, runtime::PictureBox &picture1, runtime::ImageControl &image1,
                         runtime::ScrollBar &hscroll1, runtime::ScrollBar &vscroll1)
    : context_(context), picture1_(picture1), image1_(image1), hscroll1_(hscroll1), vscroll1_(vscroll1)
{
    connect(&hscroll1_, &QScrollBar::valueChanged, this, &PicturePane::HScroll1_Change);
    connect(&vscroll1_, &QScrollBar::valueChanged, this, &PicturePane::VScroll1_Change);
    connect(&image1_, &runtime::ImageControl::DblClick, this, &PicturePane::image1_DblClick);
    picture1_.installEventFilter(this);
    image1_.installEventFilter(this);
}

bool PicturePane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    // Across with a sideways wheel or with Shift held, else up and down.
    const bool across = wheel->angleDelta().x() != 0 || (wheel->modifiers() & Qt::ShiftModifier);
    runtime::ScrollBar &bar = across ? hscroll1_ : vscroll1_;
    if (bar.isVisible()) {
        // Shift chose the bar; to the bar itself it would mean whole pages.
        QWheelEvent turned(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier, wheel->phase(),
                           wheel->inverted());
        QCoreApplication::sendEvent(&bar, &turned);
    }
    return true;
}

void PicturePane::fSCROLL()
{
    hscroll1_.setValue(0);
    vscroll1_.setValue(0);
    image1_.setTop(0);
    image1_.setLeft(0);
    const float pw = picture1_.Width();
    const float ph = picture1_.Height();
    hscroll1_.setLeft(0);
    hscroll1_.setTop(ph);
    hscroll1_.setWidth(pw);
    vscroll1_.setTop(0);
    vscroll1_.setLeft(pw);
    vscroll1_.setHeight(ph);
    const ScrollLayout layout = scrollLayout(image1_.Width(), image1_.Height(), pw, ph);
    hscroll1_.setMax(layout.hMax);
    vscroll1_.setMax(layout.vMax);
    vscroll1_.setVisible(layout.vVisible);
    hscroll1_.setVisible(layout.hVisible);
}

void PicturePane::tz()
{
    const float iw = image1_.Width();
    const float ih = image1_.Height();
    const Fit fit = fitToPane(iw, ih, picture1_.Width(), picture1_.Height(), float(runtime::twipsPerPixelX()),
                              float(runtime::twipsPerPixelY()));
    if (!fit.changes)
        return;
    image1_.setTop(0);
    image1_.setLeft(0);
    vscroll1_.setVisible(false);
    hscroll1_.setVisible(false);
    image1_.setWidth(fit.width);
    image1_.setHeight(fit.height);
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
        if (context_.state.module1.autofit)
            fitted = runtime::loadPictureWithin(path, paneInPixels());
        else
            fitted.image = runtime::loadPicture(path);
    } catch (const runtime::Error &failure) {
        if (runtime::pictureFault(failure) == runtime::PictureFault::NoPicture) {
            image1_.setVisible(false);
            image1_.setStretch(false);
        }
        throw;
    }
    image1_.setVisible(false);
    image1_.setStretch(false);
    if (fitted.fullSize.isValid() && fitted.image.size() != fitted.fullSize)
        image1_.setPicture(fitted.image, fitted.fullSize, [path] { return runtime::loadPicture(path); });
    else
        image1_.setPicture(fitted.image);
    fitAndShow();
}

QSize PicturePane::paneInPixels() const
{
    const qreal ratio = image1_.devicePixelRatioF();
    return QSize(int(runtime::twipsToPixelsX(picture1_.Width()) * ratio),
                 int(runtime::twipsToPixelsY(picture1_.Height()) * ratio));
}

void PicturePane::fitAndShow()
{
    if (context_.state.module1.autofit)
        tz();
    else
        fSCROLL();
    image1_.setStretch(context_.state.module1.autofit != 0);
    image1_.setVisible(true);
}

void PicturePane::HScroll1_Change()
{
    image1_.setLeft(-float(hscroll1_.value()));
}

void PicturePane::VScroll1_Change()
{
    image1_.setTop(-float(vscroll1_.value()));
}

void PicturePane::image1_DblClick()
{
    context_.platform.beep();
    // An empty pane copies nothing, and a clipboard that refuses the picture
    // is said to have refused it, rather than claiming a copy was made.
    if (image1_.Picture().isNull()) {
        context_.boxes.show(NothingToCopy, runtime::mb::OkOnly, runtime::ApplicationTitle);
        return;
    }
    if (!context_.platform.setClipboardImage(image1_.Picture())) {
        context_.boxes.show(CopyRefused, runtime::mb::OkOnly, runtime::ApplicationTitle);
        return;
    }
    context_.boxes.show(CopiedToClipboard, runtime::mb::OkOnly, runtime::ApplicationTitle);
}

} // namespace picture
