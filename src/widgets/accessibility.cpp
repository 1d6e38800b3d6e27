// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessibility.h"

#include "widgets/filelists.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override
    {
        // The title as the window shows it, with Qt's modified mark applied.
        if (t == QAccessible::Name)
            return widget()->windowHandle() ? widget()->windowHandle()->title() : widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

class DriveListAccessible : public QAccessibleWidget {
public:
    explicit DriveListAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<DriveList *>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<DriveList *>(widget))
        return new DriveListAccessible(widget);
    // Only our own windows made straight from QWidget; dialogs and message
    // boxes keep Qt's own interfaces.
    if (widget->isWindow() && widget->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new WindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleFactories()
{
    QAccessible::installFactory(factory);
}

} // namespace widgets
