// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/platform.h"

#include "system/desktophandler.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/spawner.h"
#include "system/uitext.h"
#include "widgets/busycursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace widgets {

void QtPlatform::beep()
{
    QApplication::beep();
}

bool QtPlatform::setClipboardImage(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(image);
    return true;
}

namespace {

// Whether some program holds the X clipboard. The X server answers this for
// its owner, so that the question cannot hang on an owner that is stopped.
bool clipboardHasOwner()
{
#if QT_CONFIG(xcb)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> name(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 9, "CLIPBOARD"), nullptr), &std::free);
    if (!name || name->atom == XCB_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
#else
    return false; // elsewhere the list of offered types comes without asking the owner
#endif
}

} // namespace

ClipboardOffer QtPlatform::clipboardOffer()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return {};
    // The one question to the owner: Qt caches the list it gives until the
    // clipboard changes, so that the reads that follow ask only for data.
    const QStringList formats = data->formats();
    // An owner that answers lists at least the types it offers; an empty
    // list from one that holds the clipboard is its silence.
    if (formats.isEmpty())
        return {!clipboardHasOwner(), false, false};
    ClipboardOffer offer;
    for (const QString &format : formats) {
        offer.picture = offer.picture || format == u"application/x-qt-image" || format.startsWith(u"image/");
        offer.text = offer.text || format == u"text/plain" || format.startsWith(u"text/plain;");
    }
    return offer;
}

QImage QtPlatform::clipboardImage()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->image() : QImage();
}

QString QtPlatform::clipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

namespace {

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

std::int64_t QtPlatform::startProgram(const QString &path)
{
    // The path is the program itself: a name that starts with "-" or holds
    // blanks or quotes is never read as an option or a command line.
    sys::SpawnRequest request;
    request.program = sys::encodeFileName(absolute(path));
    request.folder = sys::nativeFolderOf(request.program);
    // Only an ordinary file runs: older systems open a pipe put in its place
    // as a program, and wait on it.
    struct stat status {};
    if (::stat(request.program.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        throw sys::Error(VESKARIN_UI_TEXT("widgets::Platform", "无法启动%1: 不是程序").arg(sys::displayFileName(path)));
    try {
        // It runs on by itself; the spawner reaps it when it ends.
        const std::unique_ptr<sys::ChildProcess> started(sys::ChildProcess::start(request));
        return started->pid();
    } catch (const sys::SpawnError &failed) {
        if (failed.madeNoProcess())
            return 0;
        throw;
    }
}

PendingQuestion QtPlatform::showHelp(const QString &path, std::function<void(bool handedOver)> answered)
{
    // Qt's own opener reports success as soon as the desktop's opener starts,
    // even when that then finds nothing for the file; the desktop is asked first.
    auto handOver = std::make_unique<sys::DesktopHandOver>(absolute(path));
    // The pointer shows the program busy until the desktop has answered, and
    // is itself again before the answer is told; a question dropped drops
    // this connection, and the busy cursor it holds, with it.
    auto busy = std::make_shared<std::optional<BusyCursor>>(std::in_place);
    QObject::connect(handOver.get(), &sys::DesktopHandOver::finished, handOver.get(), [busy] { busy->reset(); });
    QObject::connect(handOver.get(), &sys::DesktopHandOver::finished, handOver.get(), std::move(answered));
    return handOver;
}

namespace {

// Qt's own dialog names a file whose name is not UTF-8 by Qt's reading of
// the name, finds no file of that name and refuses it; this one takes the
// file, found again by its bytes.
class OpenFileDialog final : public QFileDialog {
public:
    OpenFileDialog(QWidget *parent, const QString &startIn) : QFileDialog(parent, QString(), startIn)
    {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    }
    [[nodiscard]] QString chosen() const
    {
        return foundByBytes_.isEmpty() ? sys::pathByItsBytes(selectedFiles().value(0)) : foundByBytes_;
    }

protected:
    void accept() override
    {
        const QString named = selectedFiles().value(0);
        const QString found = sys::pathByItsBytes(named);
        if (found != named && sys::isReadableFile(found)) {
            foundByBytes_ = found;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString foundByBytes_;
};

} // namespace

std::optional<QString> QtPlatform::chooseFileToOpen(QWidget *parent, const QString &startIn)
{
    OpenFileDialog dialog(parent, sys::folderQtCanName(startIn));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString chosen = dialog.chosen();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace widgets
