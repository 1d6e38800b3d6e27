// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace state {

enum class WindowId { MainWindow, SettingsDialog, TextViewer, FullScreenViewer, IntervalDialog, HelpWindow };
constexpr std::size_t WindowCount = 6;

// Holds the single instance of every window. A window is created on first use
// by its factory (whose constructor runs the window's load handler) and is
// destroyed when it closes; the next use creates it afresh. Its public members
// live in ProgramState and are untouched by either.
class Registry {
public:
    using Factory = std::function<QWidget *()>;

    void setFactory(WindowId id, Factory factory);

    // The window, created (and loaded) if it does not exist.
    QWidget *ensure(WindowId id);
    template <class T> T *ensureAs(WindowId id) { return static_cast<T *>(ensure(id)); }

    // The window if it exists, without creating it.
    [[nodiscard]] QWidget *existing(WindowId id) const;
    template <class T> [[nodiscard]] T *existingAs(WindowId id) const { return static_cast<T *>(existing(id)); }

    // Shows the window modeless and makes it the active window.
    void showModeless(WindowId id);
    // Shows a dialog modally; returns once it has been closed.
    void showModal(WindowId id);
    // Closes the window as its close box would (its close handler may refuse).
    bool unload(WindowId id);

private:
    std::array<Factory, WindowCount> factories_;
    std::array<QPointer<QWidget>, WindowCount> windows_;
};

} // namespace state
