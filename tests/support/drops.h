// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drags and drops as the window system delivers them: to the window, which
// hands them to the control under the pointer that takes drops (or the
// nearest of its parents that does).

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace testing {

struct DropResult {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `data` over the middle of `target`, drops it there, and lets the
// window answer what was dropped. The program the drag comes from offers
// a move, as a file manager does by default for a drag within one disk.
inline DropResult dropOn(QWidget &target, const QMimeData &data)
{
    QWidget *top = target.window();
    top->show();
    if (!QTest::qWaitForWindowExposed(top))
        return {};
    QWindow *window = top->windowHandle();
    const QPoint at = target.mapTo(top, target.rect().center());
    const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return {};
    }
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &drop);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return {drop.isAccepted(), drop.dropAction()};
}

// What a file manager offers for files: their URLs, and the same as text.
inline std::unique_ptr<QMimeData> filesDragged(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    QStringList lines;
    for (const QUrl &url : urls)
        lines << url.toString();
    data->setText(lines.join(QLatin1Char('\n')));
    return data;
}

// A URL list as some programs send it, every byte as it is, and as the
// window system hands it over: read when asked for (QMimeData's own setData
// would parse the list into URLs at once, reading the bytes as UTF-8).
class UriListFromOutside : public QMimeData {
public:
    explicit UriListFromOutside(QByteArray list) : list_(std::move(list)) {}
    [[nodiscard]] QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    [[nodiscard]] bool hasFormat(const QString &format) const override
    {
        return format == QLatin1String("text/uri-list");
    }

protected:
    [[nodiscard]] QVariant retrieveData(const QString &format, QMetaType) const override
    {
        return format == QLatin1String("text/uri-list") ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

inline std::unique_ptr<QMimeData> uriListDragged(const QByteArray &list)
{
    return std::make_unique<UriListFromOutside>(list);
}

inline std::unique_ptr<QMimeData> textDragged(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace testing
