// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/controls.h"

#include "widgets/fonts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace widgets {

QColor bgrColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QString literalWindowTitle(const QString &title)
{
    QString escaped = title;
    return escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

Button::Button(const QString &caption, QWidget *parent) : Control<QPushButton>(parent), designedFont_(uiFont())
{
    setFont(designedFont_);
    setText(caption);
}

void Button::setText(const QString &caption)
{
    QPushButton::setText(caption);
    setAccessibleName(caption);
    fitCaption();
}

void Button::resizeEvent(QResizeEvent *event)
{
    Control<QPushButton>::resizeEvent(event);
    fitCaption();
}

void Button::fitCaption()
{
    if (width() <= 0)
        return;
    // The caption and the margins the style draws around it (not the style's
    // smallest button, which a narrow designed button is already below).
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margins = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) +
                        2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const auto neededWidth = [this, margins](const QFont &font) {
        return QFontMetrics(font).size(Qt::TextShowMnemonic, text()).width() + margins;
    };
    QFont font = designedFont_;
    const qreal designedPoints = designedFont_.pointSizeF();
    if (designedPoints > 0) {
        const qreal smallest = designedPoints * 2 / 3;
        qreal points = designedPoints;
        while (points - 0.5 >= smallest && neededWidth(font) > width()) {
            points -= 0.5;
            font.setPointSizeF(points);
        }
    }
    if (font != this->font())
        setFont(font);
}

void Button::setBackColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Button, color);
    setPalette(p);
}

Label::Label(const QString &caption, QWidget *parent) : Control<QLabel>(parent)
{
    // The caption starts at the border; Qt would indent a framed label's text
    // by half an "x", which a label sized to its caption does not have.
    setIndent(0);
    setTextFormat(Qt::PlainText);
    setFont(uiFont());
    setText(caption);
}

void Label::setText(const QString &caption)
{
    QLabel::setText(caption);
    if (namedByText_)
        setAccessibleName(caption);
    fitToText();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fitToText();
}

void Label::setForeColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setFixedBorder(bool on)
{
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    fitToText();
}

void Label::fitToText()
{
    if (!autoSize_)
        return;
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    if (wordWrap()) {
        const int width = std::max(1, twipsToPixelsX(widthTwips()) - frame);
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text());
        setHeightTwips(pixelsToTwipsY(std::max(bounds.height(), metrics.height()) + frame));
    } else {
        // As high as the caption's glyphs and a pixel either side: the CJK
        // faces' line spacing is half as high again as their glyphs, and
        // would push the label into the control below it.
        const QRect glyphs = metrics.tightBoundingRect(text());
        const int height = glyphs.isEmpty() ? metrics.height() : std::min(metrics.height(), glyphs.height() + 2);
        setTwips(leftTwips(), topTwips(), pixelsToTwipsX(metrics.horizontalAdvance(text()) + frame + 2),
                 pixelsToTwipsY(height + frame));
    }
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : Control<QScrollBar>(parent)
{
    setOrientation(orientation);
    // The bars take part in the window's tab order and pan the picture from
    // the keyboard; a click on them leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setTracking(false);
    setRange(0, maximumTwips_);
}

// Qt's scroll bars invert their keys so that Up lowers a vertical bar's value;
// on a horizontal bar that makes Right pan left. Both bars step towards the
// arrow pressed, and Page Down, like End, goes towards the far end.
void ScrollBar::keyPressEvent(QKeyEvent *event)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
        action = horizontal ? SliderSingleStepSub : SliderNoAction;
        break;
    case Qt::Key_Right:
        action = horizontal ? SliderSingleStepAdd : SliderNoAction;
        break;
    case Qt::Key_Up:
        action = horizontal ? SliderNoAction : SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = horizontal ? SliderNoAction : SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        break;
    }
    if (action == SliderNoAction || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        event->ignore();
        return;
    }
    triggerAction(action);
    event->accept();
}

void ScrollBar::setMaximumTwips(std::int32_t max)
{
    maximumTwips_ = max;
    setRange(0, std::max<std::int32_t>(0, max));
}

ImageControl::ImageControl(QWidget *parent) : Control<QWidget>(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize ImageControl::pictureSize() const
{
    return size_;
}

void ImageControl::setPicture(const QImage &picture)
{
    assignPicture(picture, QImage(), picture.size(), nullptr);
}

void ImageControl::setPicture(const QImage &reduced, const QSize &fullSize, FullPicture full)
{
    assignPicture(QImage(), reduced, fullSize, std::move(full));
}

void ImageControl::assignPicture(const QImage &picture, const QImage &reduced, const QSize &size, FullPicture full)
{
    setViewPainter(nullptr);
    shown_ = QImage();
    picture_ = picture;
    pending_ = std::move(full);
    reduced_ = reduced;
    size_ = size;
    takeOwnSize();
    emit pictureAssigned();
}

void ImageControl::adoptFullPicture(const QImage &full)
{
    if (!pending_)
        return;
    pending_ = nullptr;
    picture_ = full.isNull() ? reduced_ : full;
    if (!picture_.isNull())
        shown_ = QImage();
    update();
}

void ImageControl::keepOnlyShown(FullPicture again)
{
    if (pending_ || picture_.isNull() || picture_.size() != size_)
        return;
    const QRect visible = visibleRegion().boundingRect();
    const qreal ratio = devicePixelRatioF();
    shown_ = QImage();
    if (!visible.isEmpty()) {
        QImage shown((QSizeF(visible.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (!shown.isNull()) {
            shown.setDevicePixelRatio(ratio);
            shown.fill(Qt::transparent);
            QPainter painter(&shown);
            render(&painter, QPoint(), QRegion(visible), {});
            painter.end();
            shown_ = shown;
            shownAt_ = visible;
            shownSize_ = size();
        }
    }
    picture_ = QImage();
    scaled_ = QImage();
    pending_ = std::move(again);
}

// The part keepOnlyShown kept, where the exposed part lies within it; false
// when there is none for it.
bool ImageControl::paintShownCopy(QPainter &painter, const QRect &exposed)
{
    if (shown_.isNull())
        return false;
    if (size() != shownSize_) {
        shown_ = QImage();
        return false;
    }
    if (!shownAt_.contains(exposed))
        return false;
    const qreal ratio = shown_.devicePixelRatio();
    const QRectF from(QPointF(exposed.topLeft() - shownAt_.topLeft()) * ratio, QSizeF(exposed.size()) * ratio);
    painter.drawImage(QRectF(exposed), shown_, from);
    return true;
}

void ImageControl::setViewPainter(ViewPainter painter)
{
    if (!viewPainter_ && painter)
        sizeBeforeView_ = QSizeF(widthTwips(), heightTwips());
    else if (viewPainter_ && !painter)
        setTwips(leftTwips(), topTwips(), float(sizeBeforeView_.width()), float(sizeBeforeView_.height()));
    viewPainter_ = std::move(painter);
    scaled_ = QImage();
    shown_ = QImage();
    update();
}

void ImageControl::takeOwnSize()
{
    scaled_ = QImage();
    if (!stretch_) {
        if (size_.isEmpty())
            setTwips(leftTwips(), topTwips(), 0, 0);
        else
            setTwips(leftTwips(), topTwips(), pixelsToTwipsX(size_.width()), pixelsToTwipsY(size_.height()));
    }
    update();
}

void ImageControl::setStretched(bool on)
{
    if (stretch_ == on)
        return;
    stretch_ = on;
    scaled_ = QImage();
    shown_ = QImage();
    update();
}

void ImageControl::applyTwips()
{
    Control<QWidget>::applyTwips();
    if (!scaled_.isNull() && scaled_.size() != size())
        scaled_ = QImage();
}

// A stretched picture is scaled to the screen's own pixels, which on a
// scaled screen are more than the control's.
const QImage &ImageControl::scaledForPaint()
{
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != device) {
        const QImage &source = reduced_.isNull() ? picture_ : reduced_;
        scaled_ =
            source.size() == device ? source : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (ratio != 1.0)
            scaled_.setDevicePixelRatio(ratio);
    }
    return scaled_;
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (size_.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (paintShownCopy(painter, exposed))
        return;
    if (viewPainter_) {
        viewPainter_(painter, exposed);
    } else if (stretch_ && pending_ && reduced_.isNull()) {
        // Only the whole picture can be drawn, and it is being decoded again.
        emit wholePictureWanted();
    } else if (stretch_) {
        const QImage &scaled = scaledForPaint();
        const qreal ratio = scaled.devicePixelRatio();
        painter.drawImage(
            QRectF(exposed), scaled,
            QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio, exposed.height() * ratio));
    } else if (pending_) {
        // Unstretched, the whole picture is needed: the reduced copy stands
        // in for it, stretched to its size, until it is decoded.
        const double across = double(reduced_.width()) / size_.width();
        const double down = double(reduced_.height()) / size_.height();
        painter.drawImage(
            QRectF(exposed), reduced_,
            QRectF(exposed.x() * across, exposed.y() * down, exposed.width() * across, exposed.height() * down));
        emit wholePictureWanted();
    } else {
        // Only the exposed part of a large picture is drawn.
        painter.drawImage(exposed.topLeft(), picture_, exposed);
    }
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    emit mousePressed(button);
}

// The background is painted by hand: with autoFillBackground Qt left the
// controls lying above a large box unpainted on X11.
PictureBox::PictureBox(QWidget *parent) : Control<QWidget>(parent) {}

void PictureBox::setBackColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture;
    if (autoSize_ && !picture_.isNull())
        setTwips(leftTwips(), topTwips(), pixelsToTwipsX(picture_.width()), pixelsToTwipsY(picture_.height()));
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().color(QPalette::Window));
    if (picture_.isNull())
        return;
    painter.drawImage(exposed.topLeft(), picture_, exposed);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace widgets
