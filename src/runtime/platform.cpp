/*
 * Gives the program its desktop services through Qt: sound, clipboard, starting programs, opening
 * a help file and asking for a file. The methods share no state, so the order of calls does not
 * matter once the application object exists. Where failure is reported, it is a return value:
 * false, a null image, an empty string, process id 0 or no path.
 */
#include "runtime/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace runtime {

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

std::int64_t QtPlatform::startProgram(const QString &path)
{
    // The path is the program itself: a name that starts with "-" or holds
    // blanks or quotes is never read as an option or a command line.
    const QString program = QFileInfo(path).absoluteFilePath();
    qint64 pid = 0;
    // The program gets no arguments and starts with its own folder as the working folder.
    if (!QProcess::startDetached(program, {}, QFileInfo(program).absolutePath(), &pid))
        return 0;
    return pid;
}

bool QtPlatform::showHelp(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

std::optional<QString> QtPlatform::chooseFileToOpen(QWidget *parent)
{
    const QString chosen = QFileDialog::getOpenFileName(parent);
    // A cancelled dialog gives an empty string.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace runtime
