// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/twips.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace widgets {

// A colour written as &H00BBGGRR&.
[[nodiscard]] QColor bgrColor(std::uint32_t bgr);

// The text to give setWindowTitle so that the window shows `title` as it
// stands: Qt takes "[*]" in a title for the place of the modified mark, and
// shows "[*][*]" as one "[*]". For titles that hold a path or a name.
[[nodiscard]] QString literalWindowTitle(const QString &title);

// A push button placed in twips, named for screen readers by its caption.
// A caption wider than the button (a translation longer than the Chinese the
// button was sized for) is written smaller until it fits, down to two thirds
// of the interface's font; a caption that fits keeps that font.
class Button : public Control<QPushButton> {
    Q_OBJECT
public:
    Button(const QString &caption, QWidget *parent);
    // Also gives the button its accessible name.
    void setText(const QString &caption);
    void setBackColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCaption();
    QFont designedFont_;
};

// A label placed in twips. With AutoSize it takes the size of its caption;
// with WordWrap as well it keeps its width and grows downwards. The caption is
// plain text: file names and paths in it are never taken for markup.
class Label : public Control<QLabel> {
    Q_OBJECT
public:
    Label(const QString &caption, QWidget *parent);
    // Also refits the label and, unless told otherwise, names it for screen readers.
    void setText(const QString &caption);
    void setAutoSize(bool on);
    void setForeColor(const QColor &color);
    void setFixedBorder(bool on);
    // The label's name for screen readers follows its caption.
    void setNamedByText(bool on)
    {
        namedByText_ = on;
        setText(text());
    }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitToText();
    bool autoSize_ = false;
    bool namedByText_ = true;
};

// A scroll bar whose value and maximum are whole twips. The maximum is kept
// as set, also when it is negative (the picture is smaller than the pane); the
// bar itself then scrolls over nothing. valueChanged is raised for every new
// value, set by the program or at the end of a user's drag (the bar does not
// track the thumb).
class ScrollBar : public Control<QScrollBar> {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget *parent);
    [[nodiscard]] std::int32_t maximumTwips() const { return maximumTwips_; }
    void setMaximumTwips(std::int32_t max);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::int32_t maximumTwips_ = 32767;
};

// The image control: shows a picture. With Stretch off the control takes the
// picture's own size whenever a picture is assigned, and a size set on it
// afterwards crops the picture; with Stretch on the picture is scaled to fill
// the control's size.
class ImageControl : public Control<QWidget> {
    Q_OBJECT
public:
    using FullPicture = std::function<QImage()>;
    explicit ImageControl(QWidget *parent);
    // The picture as far as it is decoded: itself at its own size, or the
    // reduced copy while only that is decoded (or when the whole picture could
    // not be decoded). Never decodes anything.
    [[nodiscard]] const QImage &picture() const { return picture_.isNull() ? reduced_ : picture_; }
    // Whether picture() is the whole picture at its own size.
    [[nodiscard]] bool hasWholePicture() const { return !pending_ && picture_.size() == size_; }
    void setPicture(const QImage &picture);
    // Assigns a picture of `fullSize` pixels of which only a reduced copy has
    // been decoded for showing; the whole picture comes from `full`, which
    // someone runs on a worker when it is needed (the copy to the clipboard,
    // the full-screen view, the zoom) and hands over with adoptFullPicture.
    void setPicture(const QImage &reduced, const QSize &fullSize, FullPicture full);
    [[nodiscard]] QSize pictureSize() const;
    [[nodiscard]] bool isStretched() const { return stretch_; }
    void setStretched(bool on);

    // A view other than the one above (zoomed, turned): while a painter is
    // set, it draws the exposed part of the control, whose size the owner of
    // the view sets. Clearing it, or assigning a picture, gives the control
    // back the size it had when the view began.
    using ViewPainter = std::function<void(QPainter &, const QRect &exposed)>;
    void setViewPainter(ViewPainter painter);
    [[nodiscard]] bool hasViewPainter() const { return static_cast<bool>(viewPainter_); }
    // The reduced copy a picture was decoded as for fitting; null when there is none.
    [[nodiscard]] const QImage &reducedPicture() const { return reduced_; }
    // Where the whole picture comes from while only a reduced copy is decoded.
    [[nodiscard]] FullPicture pendingFullPicture() const { return pending_; }
    // The whole picture, decoded elsewhere from pendingFullPicture(); a null
    // one (the file went meanwhile) leaves the reduced copy as the picture.
    void adoptFullPicture(const QImage &full);
    // Lets the whole picture go while another is decoded: of it the control
    // keeps what it shows now (a copy of the part on the screen, drawn as it
    // is until the view changes) and the reduced copy, if any; whatever else
    // is to be drawn or asked for comes from `again`, as for a reduced
    // picture. Nothing happens unless the whole picture is held.
    void keepOnlyShown(FullPicture again);

signals:
    void doubleClicked();
    void mousePressed(int button);
    // A paint needed the whole picture and drew the reduced copy instead.
    void wholePictureWanted();
    // Raised after every assignment of a picture.
    void pictureAssigned();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void applyTwips() override;

private:
    const QImage &scaledForPaint();
    void takeOwnSize();
    // Shows a picture of `size` pixels: the whole `picture`, or the reduced
    // copy with where the whole one comes from.
    void assignPicture(const QImage &picture, const QImage &reduced, const QSize &size, FullPicture full);
    bool paintShownCopy(QPainter &painter, const QRect &exposed);
    QImage picture_;
    FullPicture pending_;
    QImage reduced_;
    QSize size_;
    QImage scaled_;
    bool stretch_ = false;
    ViewPainter viewPainter_;
    QSizeF sizeBeforeView_;
    // What keepOnlyShown kept: the part of the control at shownAt_, while
    // the control is still shownSize_ large.
    QImage shown_;
    QRect shownAt_;
    QSize shownSize_;
};

// A picture box: a plain coloured container that can also show a picture at
// its own size; with AutoSize it takes the picture's size.
class PictureBox : public Control<QWidget> {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);
    void setBackColor(const QColor &color);
    [[nodiscard]] const QImage &picture() const { return picture_; }
    void setPicture(const QImage &picture);
    void setAutoSize(bool on) { autoSize_ = on; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    bool autoSize_ = false;
};

} // namespace widgets
