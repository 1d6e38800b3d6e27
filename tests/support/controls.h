// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows keep their controls to themselves; the tests reach them here,
// through the one friend every window names (widgets/windowcontrols.h).

#include "app/mainwindow.h"
#include "picture/prefetch.h"
#include "picture/slideshow.h"

#include <QPointer>

#include <type_traits>

namespace testing {

struct WindowControls {
    // The window's controls: controls(window).picture, controls(viewer).saveButton, ...
    template <typename Window> static auto &of(Window &window)
    {
        using Controls = typename std::remove_const_t<Window>::Controls;
        if constexpr (std::is_const_v<Window>)
            return static_cast<const Controls &>(window);
        else
            return static_cast<Controls &>(window);
    }
    // What the main window's slideshow decodes ahead: the picture the next step will take.
    static const picture::SlidePrefetch &slidePrefetch(const app::MainWindow &window)
    {
        return window.slideshow_->prefetch_;
    }
};

template <typename Window> [[nodiscard]] auto &controls(Window &window)
{
    return WindowControls::of(window);
}
template <typename Window> [[nodiscard]] auto &controls(Window *window)
{
    return WindowControls::of(*window);
}
template <typename Window> [[nodiscard]] auto &controls(QPointer<Window> &window)
{
    return WindowControls::of(*window);
}
template <typename Window> [[nodiscard]] auto &controls(const QPointer<Window> &window)
{
    return WindowControls::of(*window);
}

} // namespace testing
