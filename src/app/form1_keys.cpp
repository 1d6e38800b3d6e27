#include "app/form1.h"

#include <QKeyEvent>
#include <QShortcut>

namespace app {

// What the mouse does on the picture and on the slideshow switch is reached
// from the keyboard too, without a change of the tab order: on the focused
// pane, Enter or F11 opens the full-screen view and Ctrl+C copies the
// picture; F9 anywhere in the window switches the slideshow.
void Form1::giveMouseActionsKeys()
{
    Picture1.setAccessibleDescription(PaneKeysDescription);
    Label1.setAccessibleDescription(SlideshowKeyDescription);
    Label1.setToolTip(SlideshowKeyDescription);
    Picture1.installEventFilter(this);
    auto *slideshowKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(slideshowKey, &QShortcut::activated, this, &Form1::Label1_Click);
}

bool Form1::paneKeyPressed(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.matches(QKeySequence::Copy)) {
        pane_.image1_DblClick();
        return true;
    }
    const bool fullScreenKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_F11;
    if (!fullScreenKey || modifiers != Qt::NoModifier)
        return false;
    // As the right button on the picture: with no picture on show there is
    // nothing to press it on.
    if (Image1.isVisible())
        image1_MouseDown(2);
    else
        context_.platform.beep();
    return true;
}

} // namespace app
