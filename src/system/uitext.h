// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

#include <utility>

namespace sys {

// A text the user sees, written once in Chinese, which is the source text of
// Qt's translations, with the context a translator finds it under. It
// becomes a QString only in the interface's language, when it is used: a
// window never holds a text that was translated before the translations
// were installed. Without a translation (the Chinese interface) it is its
// source text, byte for byte.
struct UiText {
    const char *context;
    const char *source;

    [[nodiscard]] QString translated() const { return QCoreApplication::translate(context, source); }
    // Shown wherever a QString is.
    operator QString() const { return translated(); }
    template <typename... Args> [[nodiscard]] QString arg(Args &&...args) const
    {
        return translated().arg(std::forward<Args>(args)...);
    }
};

} // namespace sys

// Qt's translation tools take this as QT_TRANSLATE_NOOP (lupdate runs with
// -tr-function-alias QT_TRANSLATE_NOOP+=VESKARIN_UI_TEXT): both arguments
// must be string literals.
#define VESKARIN_UI_TEXT(context, source)                                                                              \
    ::sys::UiText                                                                                                      \
    {                                                                                                                  \
        context, source                                                                                                \
    }
