// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace widgets {

// What the clipboard holds, as its owner lists it when asked once.
struct ClipboardOffer {
    bool answered = true; // false: an owner holds the clipboard but gave no list in time
    bool picture = false;
    bool text = false;
};

// A question on its way to the desktop: deleting it drops the question, and
// its answer never comes.
using PendingQuestion = std::unique_ptr<QObject>;

// The services outside the program's own windows: the system sound, the
// clipboard, starting programs, the help viewer and the open-file dialog.
// Production uses QtPlatform; tests substitute a recording fake.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void beep() = 0;
    // Puts a picture on the clipboard; false when the clipboard cannot take it.
    virtual bool setClipboardImage(const QImage &image) = 0;
    // Asks the clipboard's owner, once, what it offers. An owner that does not
    // answer costs one bounded wait (the toolkit's own, some seconds).
    [[nodiscard]] virtual ClipboardOffer clipboardOffer() = 0;
    // Each read waits for the owner again: ask only for what clipboardOffer() lists.
    [[nodiscard]] virtual QImage clipboardImage() = 0;
    [[nodiscard]] virtual QString clipboardText() = 0;
    // Starts the file as a program, no shell and no arguments: its process
    // id, 0 when the system had no process to spare. Throws Error when the
    // file cannot be run (missing, no ordinary file, not executable, refused).
    virtual std::int64_t startProgram(const QString &path) = 0;
    // Hands a help file to the desktop's handler without waiting for it:
    // `answered` comes later, on the window's thread, false when none takes
    // the file, unless what this returns is deleted before then.
    [[nodiscard]] virtual PendingQuestion showHelp(const QString &path,
                                                   std::function<void(bool handedOver)> answered) = 0;
    // The system's open-file dialog, opened in the folder `startIn`: the
    // chosen path, or nothing when cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &startIn) = 0;
};

class QtPlatform final : public Platform {
public:
    void beep() override;
    bool setClipboardImage(const QImage &image) override;
    ClipboardOffer clipboardOffer() override;
    QImage clipboardImage() override;
    QString clipboardText() override;
    std::int64_t startProgram(const QString &path) override;
    // Asks the desktop's own tools (DesktopHandOver), the busy cursor shown until they have answered.
    PendingQuestion showHelp(const QString &path, std::function<void(bool handedOver)> answered) override;
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &startIn) override;
};

} // namespace widgets
