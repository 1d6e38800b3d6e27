#include "program.h"

#include "app/windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWindow>

namespace bench {

int AnsweringBoxes::show(const QString &prompt, int buttons, const QString &)
{
    prompts.append(prompt);
    return buttons == runtime::mb::OkOnly ? runtime::mb::Ok : runtime::mb::Yes;
}

Program::Program()
{
    app::registerWindows(context_);
    form1_ = context_.registry.ensureAs<app::Form1>(app::WindowId::Form1);
    waitUntilExposed(*form1_);
    form1_->repaint();
    settle();
}

Program::~Program()
{
    for (const app::WindowId id :
         {app::WindowId::Form3, app::WindowId::Form6, app::WindowId::Form2, app::WindowId::Form7, app::WindowId::Form1})
        delete context_.registry.existing(id);
    settle();
}

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void unloadWindow(app::Context &context, app::WindowId id)
{
    context.registry.unload(id);
    settle();
}

bool waitUntilExposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

PaintCounter::PaintCounter(QWidget &widget) : QObject(&widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++count_;
    return QObject::eventFilter(watched, event);
}

long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace bench
