// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/registry.h"

#include "system/error.h"
#include "system/uitext.h"

#include <QDialog>
#include <QEventLoop>

namespace state {

namespace {
// The enumerators count from 0 and index both arrays directly, so WindowCount must grow with
// WindowId.
std::size_t slot(WindowId id)
{
    return static_cast<std::size_t>(id);
}
} // namespace

void Registry::setFactory(WindowId id, Factory factory)
{
    factories_[slot(id)] = std::move(factory);
}

QWidget *Registry::ensure(WindowId id)
{
    // The QPointer turns null when its window is destroyed, which is what makes the next call
    // build a new one.
    QPointer<QWidget> &window = windows_[slot(id)];
    if (window)
        return window;
    const Factory &factory = factories_[slot(id)];
    if (!factory)
        throw sys::Error(VESKARIN_UI_TEXT("state::Registry", "窗口不存在"));
    QWidget *created = factory();
    created->setAttribute(Qt::WA_DeleteOnClose, true);
    // Stored after the factory returns: while it runs, existing() still gives null for this
    // window.
    window = created;
    return created;
}

QWidget *Registry::existing(WindowId id) const
{
    return windows_[slot(id)].data();
}

void Registry::showModeless(WindowId id)
{
    QWidget *window = ensure(id);
    window->show();
    window->raise();
    window->activateWindow();
}

void Registry::showModal(WindowId id)
{
    QWidget *window = ensure(id);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // The dialog deletes itself on closing, so the pointer must not be used after exec().
        dialog->exec();
        return;
    }
    // A plain window shown modally: wait until it is gone.
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    // Waits for destruction, not hiding, and so depends on the WA_DeleteOnClose set in ensure().
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Registry::unload(WindowId id)
{
    QWidget *window = existing(id);
    if (!window)
        return true;
    // False when the window's close handler refused; a window that does not exist counts as
    // closed.
    return window->close();
}

} // namespace state
