// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textviewer.h"

#include "system/droppedurls.h"
#include "system/filenames.h"
#include "system/files.h"

#include <QDropEvent>
#include <QMimeData>

namespace text {

// A file dropped anywhere on the viewer, the text included, opens as
// "打开文件" opens a chosen one; its URL never becomes text. Text dragged
// from another program still goes into the text, as the text box takes it.
void TextViewer::acceptDroppedFiles()
{
    setAcceptDrops(true);
    textArea_ = textBox.viewport();
    textArea_->installEventFilter(this);
}

bool TextViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: this also sees the text area's last events
    // while the text box is being destroyed.
    if (watched == textArea_ && takeDroppedUrls(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TextViewer::dragEnterEvent(QDragEnterEvent *event)
{
    takeDroppedUrls(event);
}

void TextViewer::dragMoveEvent(QDragMoveEvent *event)
{
    takeDroppedUrls(event);
}

void TextViewer::dropEvent(QDropEvent *event)
{
    takeDroppedUrls(event);
}

bool TextViewer::takeDroppedUrls(QEvent *event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return false;
    // Copied, never moved: a move would have the program the file comes
    // from delete it.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    if (const std::optional<sys::DroppedUrl> url = sys::firstDroppedUrl(*drop->mimeData())) {
        // Opened once the drop is over, so that a question does not keep the
        // other program waiting for the drop's end.
        QMetaObject::invokeMethod(
            this, [this, dropped = *url] { openDropped(dropped); }, Qt::QueuedConnection);
    }
    return true;
}

void TextViewer::openDropped(const sys::DroppedUrl &url)
{
    if (url.localPath.isEmpty()) {
        context_.boxes.show(NotLocalFileFormat.arg(url.shown), widgets::mb::OkOnly);
        return;
    }
    openDroppedFile(url.localPath);
}

void TextViewer::openDroppedFile(const QString &path)
{
    // A folder is no file to open: said before unsaved edits are asked about.
    if (sys::isDirectory(path)) {
        context_.boxes.show(CannotHandleFile, widgets::mb::OkOnly);
        return;
    }
    // The viewer may be behind the program the file came from: it is as active as it was.
    const bool activeBefore = state_.activeWithoutPrompt;
    state_.activeWithoutPrompt = false;
    if (settleEditsBeforeNewFile(sys::displayPath(textBox.fileName()) + ReadOnlySuffix))
        loadChosenFile(path);
    state_.activeWithoutPrompt = activeBefore;
}

} // namespace text
