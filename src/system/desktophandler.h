// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace sys {

class ChildProcess;

// Hands a file to the application the desktop uses for its type, through the
// desktop's own tools (xdg-mime to ask, xdg-open to open), found on PATH and
// started by the spawner. Nothing here waits: the file's type is read on a
// thread of its own, the tools are asked one after the other as each
// answers, and Finished comes once it is known whether the file was taken.
// It is false, and nothing opened,
// when the file cannot be read, when no application handles its type, when
// the tools are missing or do not answer in time, or when the opener gives up
// at once. Deleted before Finished, it asks nothing more and opens nothing
// (an opener already started is left to do its work).
class DesktopHandOver : public QObject {
    Q_OBJECT
public:
    explicit DesktopHandOver(const QString &absolutePath, QObject *parent = nullptr);
    ~DesktopHandOver() override;
    DesktopHandOver(const DesktopHandOver &) = delete;
    DesktopHandOver &operator=(const DesktopHandOver &) = delete;

signals:
    // Never raised from inside the constructor.
    void finished(bool handedOver);

private:
    enum class Step { ReadingType, Asking, Opening, Done };
    void askAbout(const std::optional<QStringList> &types);
    void askNextType();
    void queryEnded();
    void startOpener();
    void openerEnded();
    void timeIsUp();
    // The tool that runs is no longer listened to; a query is ended too.
    void letGoOfTool();
    void finish(bool handedOver);

    QString path_;
    Step step_ = Step::ReadingType;
    // The type itself, then the types it is a kind of; nothing when the file cannot be read.
    QFutureWatcher<std::optional<QStringList>> typeReading_;
    QString queryTool_;
    QString openTool_;
    QStringList typesToAsk_;
    ChildProcess *running_ = nullptr;
    QTimer deadline_;
};

} // namespace sys
